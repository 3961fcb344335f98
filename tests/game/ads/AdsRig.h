#pragma once
// A headless world with the ads manager, the SDK platform and adapters on the manager's
// object, the simulated networks answering after a fixed load time and never failing (unless a
// test says otherwise). Time moves in whole frames; after each, the network thread is let to
// post what is due, so the next frame's drain sees it: runs repeat exactly.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsPlatform.h"
#include "game/ads/sdk/SimulatedAdmobSdk.h"
#include "game/ads/sdk/SimulatedChartboostSdk.h"
#include "game/ads/sdk/SimulatedNetwork.h"
#include "game/ads/sdk/TestAdScreen.h"
#include "game/core/BuildSettings.h"

namespace game::testing {

constexpr float AD_FRAME = 1.0f / 60.0f;
constexpr double LOAD_SECONDS = 0.5;

inline BuildSettings quickAds() {
  BuildSettings s;
  s.ads.simulatedLoadSecondsMin = s.ads.simulatedLoadSecondsMax = LOAD_SECONDS;
  s.ads.simulatedFailureProbability = 0;
  s.ads.simulatedVideoSeconds = 3;
  // Adverts as soon as asked for: the tests of the spacing set their own.
  s.ads.fullScreenAdFirstAfterSeconds = 0;
  s.ads.fullScreenAdGapSeconds = 0;
  return s;
}

struct AdsRig {
  engine::LogCapture log;
  std::unique_ptr<engine::World> world;
  AdsPlatform* platform = nullptr;
  AdsManager* manager = nullptr;

  explicit AdsRig(BuildSettings settings = quickAds(), bool debugLogs = true) {
    registerGameComponents();
    world = std::make_unique<engine::World>();
    BuildSettings::setFor(*world, std::move(settings));
    engine::GameObject& ads = world->createObject("Ads");
    platform = &ads.addComponent<AdsPlatform>();
    manager = &ads.addComponent<AdsManager>();
    manager->showDebugLogs = debugLogs;
    manager->setDebugLogs(debugLogs);  // as from the manager's awake, had the layout set it
  }
  ~AdsRig() {
    world.reset();  // the SDKs stop with the last adapter
  }

  template <class Adapter>
  Adapter& add(std::string name, eAdsType type, eGameStates state = eGameStates::MAINMENU,
               eAdsNetworkType networkType = eAdsNetworkType::MONETIZATION, int priority = 0) {
    auto& ad = world->createObject(std::move(name), &manager->gameObject()).addComponent<Adapter>();
    ad.configuration.adType = type;
    ad.configuration.showThisAdAt = state;
    ad.configuration.adNetworkType = networkType;
    ad.configuration.adPriority = priority;
    (type == eAdsType::BANNER ? manager->androidBannerAds : manager->androidInterstitialAds)
        .push_back(ad.template refAs<BaseAdNetwork>());
    return ad;
  }

  void frame() {
    world->frame(AD_FRAME);
    if (auto* n = services().network()) n->waitIdle();
  }
  void run(double seconds) {
    for (double t = 0; t < seconds; t += AD_FRAME) frame();
  }
  // The manager's start-up, then long enough for every first load to answer.
  void startAndLoad() {
    frame();
    run(LOAD_SECONDS + 0.1);
  }

  ads::AdsServices& services() { return *AdsPlatform::services(); }
  ads::sim::TestAdScreen& screen() { return *services().testScreen(); }
  ads::admob::SimulatedAdmobSdk& admob() { return *services().simulatedAdmob(); }
  ads::chartboost::SimulatedChartboostSdk& chartboost() { return *services().simulatedChartboost(); }

  // The advertising lines of the log so far, in order: the manager's and the adapters'.
  std::vector<std::string> adLines() const {
    std::vector<std::string> out;
    for (const auto& l : log.lines())
      if (l.text.rfind("AdsManagerX >> ", 0) == 0 || l.text.rfind("Handle", 0) == 0) out.push_back(l.text);
    return out;
  }
  size_t countLine(const std::string& text) const {
    size_t n = 0;
    for (const auto& l : log.lines()) n += l.text == text;
    return n;
  }
};

}  // namespace game::testing
