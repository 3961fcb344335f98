#pragma once
// The screens that navigation shows, and the treatment mode names that the screens, tools and
// target areas share.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/scene/Registry.h"

namespace game {

enum class GameScene : int32_t {
  MAINMENU = 0,
  CHARACTER = 1,
  SELECTION = 2,
  FACETREATMENT = 3,
  FACESPA = 4,
  LEGSPA = 5,
  BODYSPA = 6,
};

constexpr int GAME_SCENE_COUNT = 7;

// The value's name as text ("FACESPA"); the four treatments' names are also the level names.
std::string_view gameSceneName(GameScene scene);
// The value of a name spelled exactly as the enumeration's; none for anything else.
std::optional<GameScene> gameSceneNamed(std::string_view name);

// The sixteen treatment mode names, four per treatment screen in step order. Compared exactly
// and case-sensitively: they are the tags of the tools and of the areas they treat. What each
// tool does is its row in the tool table (game/tools/ToolTable.cpp).
struct Utils {
  static constexpr const char* FACE_TREATMENT_LIPBAM = "LipBam";
  static constexpr const char* FACE_TREATMENT_DARK_CIRCLE_STICK = "DarkCircleStick";
  static constexpr const char* FACE_TREATMENT_WRINKLE_CREAM = "WrinkleCream";
  static constexpr const char* FACE_TREATMENT_RASH_ICE = "RashIce";
  static constexpr const char* FACE_SPA_TWEEZER = "Tweezer";
  static constexpr const char* FACE_SPA_PIMPLE_REMOVER = "PimpleRemover";
  static constexpr const char* FACE_SPA_MASK_BRUSH = "MaskBrush";
  static constexpr const char* FACE_SPA_BLACK_HEAD = "BlackHead";
  static constexpr const char* LEG_SPA_RAZOR = "Razor";
  static constexpr const char* LEG_SPA_WAX = "Wax";
  static constexpr const char* LEG_SPA_STRIP = "Strip";
  static constexpr const char* LEG_SPA_CREAM = "Cream";
  static constexpr const char* BODY_SPA_MASK = "BodyMask";
  static constexpr const char* BODY_SPA_TOWEL = "Towel";
  static constexpr const char* BODY_SPA_STONES = "Stone";  // singular, as the layouts' tags
  static constexpr const char* BODY_SPA_OIL = "Oil";
};

}  // namespace game

template <>
struct engine::EnumNames<game::GameScene> {
  static constexpr bool defined = true;
  static constexpr std::array<std::pair<const char*, int>, game::GAME_SCENE_COUNT> values{{
      {"MAINMENU", 0},
      {"CHARACTER", 1},
      {"SELECTION", 2},
      {"FACETREATMENT", 3},
      {"FACESPA", 4},
      {"LEGSPA", 5},
      {"BODYSPA", 6},
  }};
};
