#pragma once
// The advertising SDKs of this build, behind their interfaces, and what they need to run:
// made once per game world by makeAdsServices. The desktop build makes the simulated ones
// (SimulatedAdsServices.cpp); a phone build makes its JNI bridges in a file of its own.
//
// Adapters hold a share of it, so the SDK objects they point at live as long as they do.

#include <memory>

#include "game/ads/sdk/AdmobSdk.h"
#include "game/ads/sdk/ChartboostSdk.h"

namespace engine {
class MainThreadQueue;
}

namespace game {
struct BuildSettings;
}

namespace game::ads {

namespace sim {
class NetworkThread;
class TestAdScreen;
}  // namespace sim
namespace admob {
class SimulatedAdmobSdk;
}
namespace chartboost {
class SimulatedChartboostSdk;
}

class AdsServices {
 public:
  virtual ~AdsServices() = default;
  virtual admob::AdmobSdk& admob() = 0;
  virtual chartboost::ChartboostSdk& chartboost() = 0;
  // Each frame, with the game clock (the simulated networks answer by it).
  virtual void tick(double /*gameSeconds*/) {}

  // The desktop's pieces, for the overlay and the tests; null on a phone.
  virtual sim::TestAdScreen* testScreen() { return nullptr; }
  virtual sim::NetworkThread* network() { return nullptr; }
  virtual admob::SimulatedAdmobSdk* simulatedAdmob() { return nullptr; }
  virtual chartboost::SimulatedChartboostSdk* simulatedChartboost() { return nullptr; }
};

// The callbacks reach the main thread through `queue`; `settings` gives the simulation's
// numbers (load times, failures, seed).
std::shared_ptr<AdsServices> makeAdsServices(engine::MainThreadQueue& queue, const BuildSettings& settings);

}  // namespace game::ads
