#pragma once
// The idle animation an ActionManager plays on its picture. Layouts give it by name
// ("ROTATE360") or by number (3).

#include <cstdint>
#include <utility>

#include "engine/scene/Registry.h"

namespace game {

enum class KelvoActionType : int32_t {
  SCALE = 0,
  ROTATE = 1,
  BLINKEYE = 2,
  ROTATE360 = 3,
  ROTATE360FLIPY = 4,
  SHAKE = 5,
  PUNCH = 6,
  BLINK = 7,
};

}  // namespace game

template <>
struct engine::EnumNames<game::KelvoActionType> {
  static constexpr bool defined = true;
  static constexpr std::pair<const char*, int> values[] = {
      {"SCALE", 0},          {"ROTATE", 1}, {"BLINKEYE", 2}, {"ROTATE360", 3},
      {"ROTATE360FLIPY", 4}, {"SHAKE", 5},  {"PUNCH", 6},    {"BLINK", 7},
  };
};
