#pragma once
// Who the child plays with and what she wears, kept in the stored settings so that the choice
// lasts through the treatments and from one run to the next: the character's number (1 to
// CHARACTER_COUNT) and the numbers of the worn hat, glasses and beard style (0 for none).
//
// Every picture that shows the character's skin or hair has a copy per character under
// "CharacterN/" with the original's file name (made by tools/art/make_characters.py); Character1 is
// the drawn girl, whose pictures are the screens' own.

#include <string>
#include <string_view>

#include "game/core/SettingKeys.h"
#include "game/dressup/BaseItem.h"

namespace engine {
class World;
}

namespace game {

struct Outfit {
  static constexpr int CHARACTER_COUNT = keys::CHARACTER.max;
  static constexpr int DEFAULT_CHARACTER = keys::CHARACTER.defaultValue;
  static constexpr const char* CHARACTER_KEY = keys::CHARACTER.key;
  static constexpr const char* HAT_KEY = keys::HAT.key;
  static constexpr const char* GLASSES_KEY = keys::GLASSES.key;
  static constexpr const char* BEARD_KEY = keys::BEARD_STYLE.key;

  int character = DEFAULT_CHARACTER;
  int hat = 0, glasses = 0, beardStyle = 0;

  // The stored choice (read through keys::CHARACTER, HAT, GLASSES and BEARD_STYLE). A stored
  // number outside its key's range, or whose picture is not in the assets (an older or damaged
  // settings file), falls back to the default with one warning, and the setting is mended so
  // that the warning is not repeated.
  static Outfit load(engine::World& world);
  // Writes the choice into the stored settings (saved with the others).
  void store(engine::World& world) const;

  // The six characters to choose from, "Character1" to "Character6" with their portraits
  // "character_n"; the first three are the catalogue's.
  static ItemList characters();

  // The resource path of the worn picture ("Hat/hat_3"), empty for none.
  static std::string hatPicture(int n);
  static std::string glassesPicture(int n);
  static std::string beardPicture(int n);
  // The character's own copy of a picture, "Character4/Face" for part "Face"; empty for
  // Character1 (the screens' pictures are hers) and for a part she has no copy of.
  static std::string characterPicture(engine::World& world, int character, std::string_view part);
  // Leaves the other characters' copies out of the pictures rasterised at start (a run mostly
  // needs the chosen one's); picking another rasterises hers as her pictures are first shown.
  static void deferOtherCharacters(engine::World& world);
  // From a catalogue item's name ("Character4"): its number, or 0.
  static int characterNumber(std::string_view itemName);
};

}  // namespace game
