/*
 * Turns screens into names and back by searching the one EnumNames table, so both directions
 * agree; an unknown value gives an empty view, an unknown name nullopt.
 */
#include "game/core/GameScene.h"

namespace game {

std::string_view gameSceneName(GameScene scene) {
  for (const auto& [name, value] : engine::EnumNames<GameScene>::values)
    if (value == static_cast<int>(scene)) return name;
  return {};
}

std::optional<GameScene> gameSceneNamed(std::string_view name) {
  for (const auto& [n, value] : engine::EnumNames<GameScene>::values)
    if (name == n) return static_cast<GameScene>(value);
  return std::nullopt;
}

}  // namespace game
