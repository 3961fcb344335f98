/*
 * Reads an adapter's configuration from a JSON object, field by field, over the defaults. A bad
 * field is reported and the reading goes on, so one pass can show several faults; only a value
 * that is no object gives no result.
 */
#include "game/ads/AdNetworkInfo.h"

#include <string>

namespace {

// A value of the enumeration, by name or by number; a number outside it is no value.
template <class E>
bool readEnum(const engine::Json& v, E& out) {
  if (v.is_number_integer()) {
    // Checked against the named values, so the cast cannot make an enumerator that does not exist.
    for (const auto& [name, value] : engine::EnumNames<E>::values)
      if (v.get<int64_t>() == value) {
        out = static_cast<E>(value);
        return true;
      }
    return false;
  }
  if (!v.is_string()) return false;
  // Names must match exactly, case included.
  for (const auto& [name, value] : engine::EnumNames<E>::values)
    if (v.get<std::string>() == name) {
      out = static_cast<E>(value);
      return true;
    }
  return false;
}

}  // namespace

std::optional<engine::Apply<game::AdNetworkInfo>> engine::FieldCodec<game::AdNetworkInfo>::parse(
    const Json& v, const ParseContext& ctx) {
  if (!v.is_object()) return std::nullopt;
  game::AdNetworkInfo info;
  for (const auto& [key, value] : v.items()) {
    ParseContext sub = ctx;
    // Extends the path on a copy, so a fault names its own field, such as ".adType" after the
    // parent's path.
    sub.field += "." + key;
    bool ok = true;
    if (key == "showThisAdAt") {
      ok = readEnum(value, info.showThisAdAt);
    } else if (key == "adNetworkType") {
      ok = readEnum(value, info.adNetworkType);
    } else if (key == "adType") {
      ok = readEnum(value, info.adType);
    } else if (key == "adPriority") {
      ok = value.is_number_integer();
      if (ok) info.adPriority = value.get<int32_t>();
    } else {
      sub.error("unknown field");
      continue;
    }
    // The field keeps its default here, as readEnum writes only on success.
    if (!ok) {
      const char* what = key == "showThisAdAt"    ? "unknown game state "
                         : key == "adType"        ? "unknown ad type "
                         : key == "adNetworkType" ? "unknown ad network type "
                                                  : nullptr;
      sub.error(what ? "expected enumeration value: " + (what + value.dump())
                     : std::string("expected whole number"));
    }
  }
  return setTo(info);
}
