/*
 * Keeps state for the whole run on a component that claims its world's manager slot when created
 * and resets its count and pause flag when started.
 */
#include "game/core/GameManager.h"

#include "engine/base/Log.h"
#include "engine/scene/Registry.h"
#include "game/core/ManagerInstance.h"

namespace game {

namespace {
constexpr std::string_view PREFIX = "GameManager >> ";
}

void GameManager::describe(engine::Describe<GameManager>& d) {
  d.field("ShowDebugLogs", &GameManager::ShowDebugLogs);
}

void GameManager::awake() {
  engine::Log::info("GameManager >> created");
  ManagerInstance<GameManager>::claim(*this);
}

void GameManager::start() {
  // The counter is static and outlives any one manager, so a new one has to zero it.
  counter = 0;
  engine::Log::info("GameManager >> started");
  isGamePaused = false;
}

void GameManager::onEnable() { engine::Log::info("GameManager >> enabled"); }

void GameManager::onDisable() { engine::Log::info("GameManager >> disabled"); }

void GameManager::logDebug(std::string_view message) const {
  // The text is put together only when the flag is on.
  if (ShowDebugLogs) engine::Log::info(std::string(PREFIX) + std::string(message));
}

void GameManager::logErrorDebug(std::string_view message) const {
  if (ShowDebugLogs) engine::Log::error(std::string(PREFIX) + std::string(message));
}

}  // namespace game
