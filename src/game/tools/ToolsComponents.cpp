#include "game/tools/ToolsComponents.h"

#include "engine/scene/Registry.h"
#include "game/tools/ApplicatorListener.h"

namespace game {

void registerToolsComponents() { engine::Registry::global().add<ApplicatorListener>("ApplicatorListener"); }

}  // namespace game
