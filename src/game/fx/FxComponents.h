#pragma once

namespace game {

// Registers the idle-animation components: ActionManager, BlinkEyeScript, ScaleLightScript,
// CloudMovement. Safe to call more than once.
void registerFxComponents();

}  // namespace game
