#pragma once

namespace game {

// Registers the tool interaction's component types ("ApplicatorListener").
void registerToolsComponents();

}  // namespace game
