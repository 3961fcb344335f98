#include "game/ads/AdNetworkInfo.h"

#include <string>

namespace {

template <class E>
bool readEnum(const engine::Json& v, E& out) {
  if (v.is_number_integer()) {
    out = static_cast<E>(v.get<int>());
    return true;
  }
  if (!v.is_string()) return false;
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
    if (!ok) sub.error(key == "adPriority" ? "expected whole number" : "expected enumeration value");
  }
  return setTo(info);
}
