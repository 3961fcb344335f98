#include "game/dressup/DressUpComponents.h"

#include "engine/scene/Registry.h"
#include "game/dressup/GridPopup.h"

namespace game {

void registerDressUpComponents() { engine::Registry::global().add<GridPopup>("GridPopup"); }

}  // namespace game
