#pragma once
// A headless world on the game's real assets, with the game's component types registered.

#include <filesystem>
#include <memory>

#include "engine/scene/World.h"
#include "game/GameComponents.h"

namespace game::testing {

inline const std::filesystem::path ASSETS = std::filesystem::path(SPA_SOURCE_DIR) / "assets";
constexpr float FRAME = 1.0f / 60.0f;

inline std::unique_ptr<engine::World> makeGameWorld(std::filesystem::path settingsFile = {}) {
  registerGameComponents();
  engine::WorldConfig config;
  config.assetRoot = ASSETS;
  config.settingsFile = std::move(settingsFile);
  return std::make_unique<engine::World>(config);
}

// Steps whole frames until `seconds` of game time have passed.
inline void run(engine::World& world, float seconds) {
  for (float t = 0; t < seconds; t += FRAME) world.frame(FRAME);
}

}  // namespace game::testing
