/*
 * Joins an item's category folder and picture name into resource paths; neither path is checked
 * for an existing picture.
 */
#include "game/dressup/BaseItem.h"

namespace game {

std::string BaseItem::getGridImagePath() const { return "GridItems/" + name + "/" + imageName; }

std::string BaseItem::getInGameImageName() const { return name + "/" + imageName; }

}  // namespace game
