// The desktop's advertising SDKs: both networks simulated on one network thread, showing their
// test adverts on one screen model that the overlay draws.

#include <memory>

#include "game/ads/sdk/AdsServices.h"
#include "game/ads/sdk/SimulatedAdmobSdk.h"
#include "game/ads/sdk/SimulatedChartboostSdk.h"
#include "game/ads/sdk/SimulatedNetwork.h"
#include "game/ads/sdk/TestAdScreen.h"
#include "game/core/BuildSettings.h"

namespace game::ads {

namespace {

sim::SimulationSettings simulation(const BuildSettings& s, uint64_t salt) {
  sim::SimulationSettings out;
  out.loadSecondsMin = s.ads.simulatedLoadSecondsMin;
  out.loadSecondsMax = s.ads.simulatedLoadSecondsMax;
  out.failureProbability = s.ads.simulatedFailureProbability;
  out.videoSeconds = s.ads.simulatedVideoSeconds;
  out.seed = uint64_t(s.ads.simulatedSeed) * 2 + salt;  // each network its own draws
  out.clickUrl = s.ads.simulatedClickUrl;
  return out;
}

class SimulatedAdsServices : public AdsServices {
 public:
  SimulatedAdsServices(engine::MainThreadQueue& queue, const BuildSettings& settings)
      : network_(queue),
        screen_([this] { return network_.clock(); }),
        admob_(network_, simulation(settings, 0), &screen_),
        chartboost_(network_, simulation(settings, 1), &screen_) {}
  ~SimulatedAdsServices() override = default;

  admob::AdmobSdk& admob() override { return admob_; }
  chartboost::ChartboostSdk& chartboost() override { return chartboost_; }
  // The answers due by now are all posted before the frame goes on (the network thread only
  // hands them over, so this is a wait of microseconds): a scripted run repeats exactly.
  void tick(double gameSeconds) override {
    network_.setClock(gameSeconds);
    network_.waitIdle();
  }
  sim::TestAdScreen* testScreen() override { return &screen_; }
  sim::NetworkThread* network() override { return &network_; }
  admob::SimulatedAdmobSdk* simulatedAdmob() override { return &admob_; }
  chartboost::SimulatedChartboostSdk* simulatedChartboost() override { return &chartboost_; }

 private:
  // Declared first, so it stops last: the SDKs' answers are all in its hands until then.
  sim::NetworkThread network_;
  sim::TestAdScreen screen_;
  admob::SimulatedAdmobSdk admob_;
  chartboost::SimulatedChartboostSdk chartboost_;
};

}  // namespace

std::shared_ptr<AdsServices> makeAdsServices(engine::MainThreadQueue& queue, const BuildSettings& settings) {
  return std::make_shared<SimulatedAdsServices>(queue, settings);
}

}  // namespace game::ads
