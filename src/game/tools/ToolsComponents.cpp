/*
 * Adds two tool components to the engine's global registry, each under its class name as a string.
 */
#include "game/tools/ToolsComponents.h"

#include "engine/scene/Registry.h"
#include "game/tools/ApplicatorListener.h"
#include "game/tools/Drag.h"

namespace game {

void registerToolsComponents() {
  engine::Registry::global().add<ApplicatorListener>("ApplicatorListener");
  engine::Registry::global().add<Drag>("Drag");
}

}  // namespace game
