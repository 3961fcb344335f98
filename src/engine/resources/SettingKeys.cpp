/*
 * Checks one JSON value against a declared type and range and writes it through a typed pointer; a
 * missing key is silent, while a bad value leaves the field as it was and logs one warning.
 */
#include "engine/resources/SettingKeys.h"

#include <nlohmann/json.hpp>

#include "engine/base/Log.h"

namespace engine {

std::string buildKeyMustBe(BuildType type, double min, double max, const char* mustBe) {
  if (mustBe && *mustBe) return mustBe;
  switch (type) {
    case BuildType::Text: return "must be text";
    case BuildType::Flag: return "must be true or false";
    case BuildType::Number:
    case BuildType::Whole: break;
  }
  // std::to_string prints six decimals, so a maximum of 600 reads "600.000000".
  return "must be a number from " + std::to_string(min) + " to " + std::to_string(max);
}

bool readBuildValue(const nlohmann::json& value, BuildType type, double min, double max, BuildField field) {
  switch (type) {
    case BuildType::Text:
      if (!value.is_string()) return false;
      if (auto* out = std::get_if<std::string*>(&field)) **out = value.get<std::string>();
      return true;
    case BuildType::Flag:
      if (!value.is_boolean()) return false;
      if (auto* out = std::get_if<bool*>(&field)) **out = value.get<bool>();
      return true;
    case BuildType::Number: {
      if (!value.is_number()) return false;
      const double v = value.get<double>();
      // Both bounds are inclusive, and the negated form also refuses a NaN, which fails every
      // comparison.
      if (!(v >= min && v <= max)) return false;
      if (auto* out = std::get_if<double*>(&field)) **out = v;
      // The range was checked before this cut towards zero: 2.9 is stored as 2.
      if (auto* out = std::get_if<int*>(&field)) **out = int(v);
      return true;
    }
    case BuildType::Whole: {
      // A number written 3.0 is parsed as floating point, so it is refused here though Number
      // takes it.
      if (!value.is_number_integer()) return false;
      const long long v = value.get<long long>();
      if (!(double(v) >= min && double(v) <= max)) return false;
      if (auto* out = std::get_if<int*>(&field)) **out = int(v);
      return true;
    }
  }
  return false;
}

void readBuildKey(const nlohmann::json& object, const char* key, BuildType type, double min, double max,
                  const char* mustBe, BuildField field, const std::string& fileName) {
  const auto it = object.find(key);
  // The order matters: the end iterator must be ruled out before it is dereferenced.
  if (it == object.end() || readBuildValue(*it, type, min, max, field)) return;
  Log::warning(fileName + ": " + key + " " + buildKeyMustBe(type, min, max, mustBe) +
               "; the default applies");
}

}  // namespace engine
