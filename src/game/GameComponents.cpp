#include "game/GameComponents.h"

#include "engine/Registry.h"

namespace game {

void registerGameComponents() {
  // The engine's own types first: the game's fields refer to them.
  engine::registerEngineComponents();
}

}  // namespace game
