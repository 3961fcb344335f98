#pragma once
// The dress-up catalogue, kept in code. Every call builds a new list; nothing is cached, so a
// caller may change what it gets.

#include <string>
#include <vector>

#include "game/dressup/BaseItem.h"

namespace game {

class DataProvider {
 public:
  static ItemList getCharactersDataList();   // 3: "Character1".."Character3" / "character_n"
  static ItemList getStickersDataList();     // 5: "Character" / character_1..5
  static ItemList getHatsDataList();         // 9: "Hat" / hat_1..hat_9
  static ItemList getGlassesDataList();      // 9: "Glasses" / glasses_1..glasses_9
  static ItemList getBeardStylesDataList();  // 14: "BeardStyle" / beardstyle_1..beardstyle_14
  // A sticker of GetStickersDataList(): its pictures share the folder "Character".
  static bool isSticker(const BaseItem& item) { return item.name == "Character"; }
  static std::vector<int> getColourDataList();        // 1..8
  static std::vector<std::string> getBeedDataList();  // "Beed1".."Beed3"
};

}  // namespace game
