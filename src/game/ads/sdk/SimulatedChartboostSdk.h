#pragma once
// The Chartboost SDK as the desktop simulates it: started with an app ID and signature, one
// cached advert per location and kind, loads answered by the network thread after a seeded
// random time (failing now and then), test adverts shown on the game's overlay.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/ads/sdk/ChartboostSdk.h"
#include "game/ads/sdk/SimulatedNetwork.h"

namespace game::ads::chartboost {

class SimulatedChartboostSdk : public ChartboostSdk {
 public:
  SimulatedChartboostSdk(sim::NetworkThread& network, sim::SimulationSettings settings,
                         sim::TestAdDisplay* display);

  void setChildDirectedSettings(const ChildDirectedSettings& settings) override;
  void start(const std::string& appId, const std::string& appSignature) override;
  bool isInitialized() const override { return initialized_; }
  void cacheInterstitial(const CBLocation& location) override;
  void showInterstitial(const CBLocation& location) override;
  bool hasRewardedVideo(const CBLocation& location) const override;
  void cacheRewardedVideo(const CBLocation& location) override;
  void showRewardedVideo(const CBLocation& location) override;

  // ---- What it was given --------------------------------------------------------------------
  const std::optional<ChildDirectedSettings>& childDirectedSettings() const { return childDirected_; }
  // Every call that names a location, in order: "cacheInterstitial cb_rev_loop", ...
  const std::vector<std::string>& calls() const { return calls_; }
  bool hasInterstitial(const CBLocation& location) const;

 private:
  enum class Kind { Interstitial, Video };
  struct Slot {
    bool loading = false;
    bool cached = false;
  };
  Slot& slot(Kind kind, const CBLocation& location) { return slots_[{int(kind), location.name}]; }
  void cache(Kind kind, const CBLocation& location);
  void show(Kind kind, const CBLocation& location);
  void failed(Kind kind, const CBLocation& location, CBImpressionError error);
  void answer(std::function<void()> task) { network_.answerAfter(0, life_, std::move(task)); }

  sim::NetworkThread& network_;
  sim::Dice dice_;
  sim::TestAdDisplay* display_;
  sim::Lifetime life_ = sim::makeLifetime();
  std::optional<ChildDirectedSettings> childDirected_;
  bool initialized_ = false;
  std::map<std::pair<int, std::string>, Slot> slots_;
  std::vector<std::string> calls_;
};

}  // namespace game::ads::chartboost
