/*
 * Enters the dress-up component types in the engine's one global registry, each under a text name
 * equal to its class name; a new component of this folder needs a line here to be found by name.
 */
#include "game/dressup/DressUpComponents.h"

#include "engine/scene/Registry.h"
#include "game/dressup/CharacterLook.h"
#include "game/dressup/GridPopup.h"
#include "game/dressup/Stickers.h"
#include "game/dressup/WornItems.h"
#include "game/dressup/WornOutfit.h"

namespace game {

void registerDressUpComponents() {
  engine::Registry::global().add<GridPopup>("GridPopup");
  engine::Registry::global().add<WornItems>("WornItems");
  engine::Registry::global().add<WornOutfit>("WornOutfit");
  engine::Registry::global().add<CharacterLook>("CharacterLook");
  engine::Registry::global().add<StickerBoard>("StickerBoard");
  engine::Registry::global().add<StickerDrag>("StickerDrag");
}

}  // namespace game
