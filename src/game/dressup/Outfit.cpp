/*
 * Keeps the child's choice as four numbers in the settings and turns numbers into picture paths.
 * load() builds the path for each stored number and lets checked() replace one that names no
 * picture, so reading can also write a setting. GridPopup loads, changes one field and calls
 * store(). characterNumber goes from an item's name to a number, and characterPicture from that
 * number to the character's own pictures.
 */
#include "game/dressup/Outfit.h"

#include <charconv>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/StoredSettings.h"
#include "engine/scene/World.h"

namespace game {

namespace {

// For example 3, "Hat" and "hat_" give "Hat/hat_3"; zero or a negative number gives an empty path.
std::string numbered(int n, const char* folder, const char* prefix) {
  return n > 0 ? std::string(folder) + "/" + prefix + std::to_string(n) : std::string();
}

// The stored number under `key`, or `fallback` (with one warning, and the setting mended) when
// the picture it names is not there.
int checked(engine::World& world, const char* key, int fallback, const std::string& picture, int value) {
  // The default passes without a picture test, because hat 0 means none and has an empty path. A
  // stored -2 also has an empty path but is not the default, so it is warned about and reset to 0.
  if (value == fallback || (!picture.empty() && world.resources().hasSprite(picture))) return value;
  engine::Log::warning("outfit: the stored " + std::string(key) + " " + std::to_string(value) +
                       " names no picture (\"" + picture + "\"); the default is used");
  world.settings().setInt(key, fallback);
  return fallback;
}

}  // namespace

Outfit Outfit::load(engine::World& world) {
  engine::StoredSettings& s = world.settings();
  Outfit o;
  const int character = s.getInt(CHARACTER_KEY, DEFAULT_CHARACTER);
  // A number outside 1 to 6, such as 9, gets an empty path, which makes checked() fall back to
  // character 1.
  const bool known = character >= 1 && character <= CHARACTER_COUNT;
  o.character = checked(world, CHARACTER_KEY, DEFAULT_CHARACTER,
                        known ? "Character" + std::to_string(character) + "/character_" + std::to_string(character)
                              : std::string(),
                        character);
  int v = s.getInt(HAT_KEY, 0);
  o.hat = checked(world, HAT_KEY, 0, hatPicture(v), v);
  v = s.getInt(GLASSES_KEY, 0);
  o.glasses = checked(world, GLASSES_KEY, 0, glassesPicture(v), v);
  v = s.getInt(BEARD_KEY, 0);
  o.beardStyle = checked(world, BEARD_KEY, 0, beardPicture(v), v);
  return o;
}

void Outfit::store(engine::World& world) const {
  engine::StoredSettings& s = world.settings();
  s.setInt(CHARACTER_KEY, character);
  s.setInt(HAT_KEY, hat);
  s.setInt(GLASSES_KEY, glasses);
  s.setInt(BEARD_KEY, beardStyle);
}

ItemList Outfit::characters() {
  ItemList list;
  for (int n = 1; n <= CHARACTER_COUNT; ++n)
    list.push_back(std::make_shared<BaseItem>(std::to_string(n), "Character" + std::to_string(n),
                                              "character_" + std::to_string(n)));
  return list;
}

std::string Outfit::hatPicture(int n) { return numbered(n, "Hat", "hat_"); }
std::string Outfit::glassesPicture(int n) { return numbered(n, "Glasses", "glasses_"); }
std::string Outfit::beardPicture(int n) { return numbered(n, "BeardStyle", "beardstyle_"); }

std::string Outfit::characterPicture(engine::World& world, int character, std::string_view part) {
  // Character 1 stops here, and the empty answer tells CharacterLook to keep the layout's picture.
  // For character 4 and "Face" the path tried is "Character4/Face".
  if (character <= DEFAULT_CHARACTER || character > CHARACTER_COUNT) return {};
  std::string path = "Character" + std::to_string(character) + "/" + std::string(part);
  return world.resources().hasSprite(path) ? path : std::string();
}

void Outfit::deferOtherCharacters(engine::World& world) {
  const int chosen = load(world).character;
  std::vector<std::string> others;
  // Starts at 2, so Character1's folder is not deferred. With 4 chosen the list holds 2, 3, 5 and
  // 6.
  for (int n = DEFAULT_CHARACTER + 1; n <= CHARACTER_COUNT; ++n)
    if (n != chosen) others.push_back("Character" + std::to_string(n));
  world.resources().deferFolders(std::move(others));
}

int Outfit::characterNumber(std::string_view itemName) {
  constexpr std::string_view prefix = "Character";
  if (itemName.size() <= prefix.size() || itemName.substr(0, prefix.size()) != prefix) return 0;
  int n = 0;
  const char* first = itemName.data() + prefix.size();
  const char* last = itemName.data() + itemName.size();
  auto [end, error] = std::from_chars(first, last, n);
  // The digits must reach the end of the name: "Character4" gives 4, while "Character4b" stops
  // early and "Character7" is out of range, so both give 0.
  return error == std::errc() && end == last && n >= 1 && n <= CHARACTER_COUNT ? n : 0;
}

}  // namespace game
