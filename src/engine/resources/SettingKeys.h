#pragma once
// Settings declared once each, as tables: a key exactly as its file spells it, its type, its
// default and the values it may take, read and checked by one loader. Two kinds of file hold
// them:
//   - the player's stored settings (StoredSettings: whole numbers by key, changing while
//     playing), declared as StoredKey and read with StoredSettings::get;
//   - a build's settings (one JSON object read at start-up), declared as a table of
//     BuildKey<T> rows, each naming where its value goes in T, and read with readBuildKeys.
// A value of the wrong type or outside its range falls back to the default with one warning
// (a stored key whose warning is empty falls back in silence: its readers never warned).

#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <variant>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// A stored setting: a whole number by key.
struct StoredKey {
  const char* key;  // as the stored file spells it: players' files must still load
  int defaultValue = 0;
  int min = std::numeric_limits<int>::min();
  int max = std::numeric_limits<int>::max();
  // Who reads it and what a stored value outside [min, max] is, for the warning
  // "<reader>: the stored <key> <value> <outOfRange>; the default is used", after which the
  // setting is mended to the default so that the warning is not repeated. Empty: a value
  // outside falls back to the default in silence and stays as it is.
  const char* reader = "";
  const char* outOfRange = "";

  bool allows(int value) const { return value >= min && value <= max; }
};

// Where a build setting's value goes: a field of the settings struct.
using BuildField = std::variant<std::string*, bool*, double*, int*>;

enum class BuildType {
  Text,    // a JSON string into a std::string
  Flag,    // true or false into a bool
  Number,  // any JSON number in [min, max] into a double (or an int, cut to a whole number)
  Whole,   // a JSON integer in [min, max] into an int
};

template <class T>
struct BuildKey {
  const char* key;  // as settings.json spells it
  BuildType type;
  BuildField (*field)(T&);
  double min = 0, max = 0;  // Number and Whole
  // The warning's words after the key for a bad value ("must be a whole number of pixels from
  // 1 to 65536"); empty: the type's own ("must be text", "must be true or false", "must be a
  // number from 0.000000 to 600.000000").
  const char* mustBe = "";
  // For a Flag the children's rules hold on: why, for --check's "<key> is false: <why>".
  const char* childrensRule = "";
};

// What the warning says a bad value of a build key must be.
std::string buildKeyMustBe(BuildType type, double min, double max, const char* mustBe);

// The one check of a build value: true and the value written to `field` when `value` is
// of the key's type and range; else false, the field untouched.
bool readBuildValue(const nlohmann::json& value, BuildType type, double min, double max, BuildField field);

// One key of the loader below: `object`'s value under `key` into `field` when it is there, or
// one warning "<fileName>: <key> <mustBe>; the default applies" when it is bad.
void readBuildKey(const nlohmann::json& object, const char* key, BuildType type, double min, double max,
                  const char* mustBe, BuildField field, const std::string& fileName);

// The loader: reads every key of `table` present in `object` into `out`, in the table's order;
// a bad value keeps the field's default, with one warning.
template <class T>
void readBuildKeys(const nlohmann::json& object, std::span<const BuildKey<T>> table, T& out,
                   const std::string& fileName) {
  for (const BuildKey<T>& row : table)
    readBuildKey(object, row.key, row.type, row.min, row.max, row.mustBe, row.field(out), fileName);
}

}  // namespace engine
