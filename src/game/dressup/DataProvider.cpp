/*
 * Builds the dress-up lists from counts and name prefixes written here. Raising a count offers one
 * more picture number, and the popup shows an empty cell if no such picture exists.
 */
#include "game/dressup/DataProvider.h"

namespace game {

namespace {
// count items of one category, ids and picture numbers from 1.
ItemList numbered(int count, const std::string& name, const std::string& picturePrefix) {
  ItemList list;
  list.reserve(size_t(count));
  for (int n = 1; n <= count; ++n)
    list.push_back(std::make_shared<BaseItem>(std::to_string(n), name, picturePrefix + std::to_string(n)));
  return list;
}
}  // namespace

// The number goes into the name too, because Outfit::characterNumber reads the character from
// there.
ItemList DataProvider::getCharactersDataList() {
  ItemList list;
  for (int n = 1; n <= 3; ++n)
    list.push_back(std::make_shared<BaseItem>(std::to_string(n), "Character" + std::to_string(n),
                                              "character_" + std::to_string(n)));
  return list;
}

// The name carries no number; isSticker() tests for that, and so picking one changes no character.
ItemList DataProvider::getStickersDataList() { return numbered(5, "Character", "character_"); }

ItemList DataProvider::getHatsDataList() { return numbered(9, "Hat", "hat_"); }

ItemList DataProvider::getGlassesDataList() { return numbered(9, "Glasses", "glasses_"); }

ItemList DataProvider::getBeardStylesDataList() { return numbered(14, "BeardStyle", "beardstyle_"); }

std::vector<int> DataProvider::getColourDataList() { return {1, 2, 3, 4, 5, 6, 7, 8}; }

std::vector<std::string> DataProvider::getBeedDataList() { return {"Beed1", "Beed2", "Beed3"}; }

}  // namespace game
