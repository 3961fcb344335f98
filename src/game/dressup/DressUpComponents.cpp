#include "game/dressup/DressUpComponents.h"

#include "engine/scene/Registry.h"
#include "game/dressup/GridPopup.h"
#include "game/dressup/WornItems.h"

namespace game {

void registerDressUpComponents() {
  engine::Registry::global().add<GridPopup>("GridPopup");
  engine::Registry::global().add<WornItems>("WornItems");
}

}  // namespace game
