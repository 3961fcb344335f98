#pragma once
// The advertising layer's enumerations. The values are keys in configurations and layouts, so
// they are fixed; layouts may give them by number or by value name ("MAINMENU").

#include <array>
#include <cstdint>
#include <utility>

#include "engine/scene/Registry.h"

namespace game {

// The kind of advert an entry loads and shows.
enum class eAdsType : int32_t { BANNER = 0, INTERSTITIAL = 1, VIDEO = 2 };

// The points of the game at which an advert may be asked for.
enum class eGameStates : int32_t { NONE = 0, MAINMENU = 1, GAMEPLAY = 2, GAMEOVER = 3, INCENTIVE = 4 };

// The networks an adapter can stand for; only ADMOB and CHARTBOOST have adapters.
enum class eAdsNetwork : int32_t {
  NONE = 0,
  ADMOB = 1,
  CHARTBOOST = 2,
  HEYZAP = 3,
  APPLOVIN = 4,
  REVMOB = 5,
  CORVANADS = 6,
  FACEBOOK = 7,
};

// Monetisation or cross-promotion; the Chartboost adapter picks its placement by it.
enum class eAdsNetworkType : int32_t { MONETIZATION = 0, CROSSPROMO = 1 };

enum class eBannerAdPosition : int32_t { TOP = 0, BOTTOM = 1 };

}  // namespace game

template <>
struct engine::EnumNames<game::eAdsType> {
  static constexpr bool defined = true;
  static constexpr std::array<std::pair<const char*, int>, 3> values{
      {{"BANNER", 0}, {"INTERSTITIAL", 1}, {"VIDEO", 2}}};
};

template <>
struct engine::EnumNames<game::eGameStates> {
  static constexpr bool defined = true;
  static constexpr std::array<std::pair<const char*, int>, 5> values{
      {{"NONE", 0}, {"MAINMENU", 1}, {"GAMEPLAY", 2}, {"GAMEOVER", 3}, {"INCENTIVE", 4}}};
};

template <>
struct engine::EnumNames<game::eAdsNetwork> {
  static constexpr bool defined = true;
  static constexpr std::array<std::pair<const char*, int>, 8> values{{{"NONE", 0},
                                                                      {"ADMOB", 1},
                                                                      {"CHARTBOOST", 2},
                                                                      {"HEYZAP", 3},
                                                                      {"APPLOVIN", 4},
                                                                      {"REVMOB", 5},
                                                                      {"CORVANADS", 6},
                                                                      {"FACEBOOK", 7}}};
};

template <>
struct engine::EnumNames<game::eAdsNetworkType> {
  static constexpr bool defined = true;
  static constexpr std::array<std::pair<const char*, int>, 2> values{
      {{"MONETIZATION", 0}, {"CROSSPROMO", 1}}};
};

template <>
struct engine::EnumNames<game::eBannerAdPosition> {
  static constexpr bool defined = true;
  static constexpr std::array<std::pair<const char*, int>, 2> values{{{"TOP", 0}, {"BOTTOM", 1}}};
};
