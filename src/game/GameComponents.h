#pragma once

namespace game {

// Puts every component type of the game (and the engine's own) into the registry, so that
// layouts can name them. Safe to call more than once.
void registerGameComponents();

}  // namespace game
