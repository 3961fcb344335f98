// The ad configuration: an AdsManager and its adapters' configuration objects as a layout
// gives them. Whatever the layout says, it is refused with its fault lines or it builds, and
// the manager then shows and hides adverts for every game state without a fault.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzEntry.h"
#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Layout.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"
#include "game/ads/AdsManager.h"

namespace {
constexpr size_t MAX_OBJECTS = 500;
}  // namespace

extern "C" int SPA_FUZZ_ENTRY(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    engine::Log::setEcho(false);
    game::registerGameComponents();
    return true;
  }();
  (void)ready;
  engine::Layouts layouts(std::filesystem::path(), nullptr);
  std::vector<std::string> errors;
  auto layout =
      layouts.parse("ads.json", std::string_view(reinterpret_cast<const char*>(data), size), errors);
  if (!layout || layout->objectCount > MAX_OBJECTS) return 0;

  engine::World world;
  world.instantiate(*layout);
  world.frame(1.0f / 60);
  if (world.findFirst<game::AdsManager>()) {
    for (int state = 0; state <= int(game::eGameStates::INCENTIVE); ++state) {
      // Asked afresh each time: a frame may take the manager away.
      if (game::AdsManager* ads = world.service<game::AdsManager>())
        ads->showGameStateAd(game::eGameStates(state));
      world.frame(1.0f / 60);
    }
    if (game::AdsManager* ads = world.service<game::AdsManager>()) {
      ads->showBannerAd();
      ads->hideBannerAd();
      ads->setAdsFreeModeEnabled();
      ads->showGameStateAd(game::eGameStates::MAINMENU);
    }
  }
  world.frame(1.0f / 60);
  return 0;
}
