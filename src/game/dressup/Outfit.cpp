/*
 * Moves the chosen character and the worn items between the stored settings and a plain struct,
 * and turns their numbers into picture paths. load() puts each stored number through checked(), so
 * callers get either the default or a number whose picture is in the assets. Changes are made on a
 * loaded copy and reach later loads once store() writes all four.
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

std::string numbered(int n, const char* folder, const char* prefix) {
  return n > 0 ? std::string(folder) + "/" + prefix + std::to_string(n) : std::string();
}

// The stored number under `key`, or `fallback` (with one warning, and the setting mended) when
// the picture it names is not there.
int checked(engine::World& world, const engine::StoredKey& key, const std::string& picture, int value) {
  // The default passes without a look at the assets, which lets 0 through for hat, glasses and
  // beard although its path is empty. A stored hat 12 asks for "Hat/hat_12"; if that is not there,
  // the hat becomes 0.
  if (value == key.defaultValue || (!picture.empty() && world.resources().hasSprite(picture))) return value;
  engine::Log::warning("outfit: the stored " + std::string(key.key) + " " + std::to_string(value) +
                       " names no picture (\"" + picture + "\"); the default is used");
  world.settings().set(key, key.defaultValue);
  return key.defaultValue;
}

}  // namespace

Outfit Outfit::load(engine::World& world) {
  engine::StoredSettings& s = world.settings();
  Outfit o;
  const int character = s.get(keys::CHARACTER);  // 1 to CHARACTER_COUNT
  o.character =
      checked(world, keys::CHARACTER,
              "Character" + std::to_string(character) + "/character_" + std::to_string(character), character);
  int v = s.get(keys::HAT);
  o.hat = checked(world, keys::HAT, hatPicture(v), v);
  v = s.get(keys::GLASSES);
  o.glasses = checked(world, keys::GLASSES, glassesPicture(v), v);
  v = s.get(keys::BEARD_STYLE);
  o.beardStyle = checked(world, keys::BEARD_STYLE, beardPicture(v), v);
  return o;
}

void Outfit::store(engine::World& world) const {
  engine::StoredSettings& s = world.settings();
  s.set(keys::CHARACTER, character);
  s.set(keys::HAT, hat);
  s.set(keys::GLASSES, glasses);
  s.set(keys::BEARD_STYLE, beardStyle);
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
  // Character 1 is turned away here along with numbers out of range, so an empty result means the
  // layout's own picture stays.
  if (character <= DEFAULT_CHARACTER || character > CHARACTER_COUNT) return {};
  std::string path = "Character" + std::to_string(character) + "/" + std::string(part);
  return world.resources().hasSprite(path) ? path : std::string();
}

void Outfit::deferOtherCharacters(engine::World& world) {
  const int chosen = load(world).character;
  std::vector<std::string> others;
  // Starts at 2 because character 1's pictures are the screens' own: with 4 chosen, the folders of
  // 2, 3, 5 and 6 are deferred.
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
  // The digits have to reach the end of the name and land in range: "Character4" gives 4, while
  // "Character4b" and "Character7" give 0. Plain "Character" was already turned away by its
  // length.
  return error == std::errc() && end == last && n >= 1 && n <= CHARACTER_COUNT ? n : 0;
}

}  // namespace game
