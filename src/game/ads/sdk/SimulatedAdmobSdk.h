#pragma once
// The AdMob SDK as the desktop simulates it: loads answered by the network thread after a
// seeded random time, failing now and then with a message, test adverts shown on the game's
// overlay. It records what it was asked, for the tests and the log.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/ads/sdk/AdmobSdk.h"
#include "game/ads/sdk/SimulatedNetwork.h"

namespace game::ads::admob {

class SimulatedAdmobSdk : public AdmobSdk {
 public:
  SimulatedAdmobSdk(sim::NetworkThread& network, sim::SimulationSettings settings,
                    sim::TestAdDisplay* display);
  ~SimulatedAdmobSdk() override;

  void setChildDirectedSettings(const ChildDirectedSettings& settings) override;
  void initialize(const std::string& appId) override;
  BannerView* createBannerView(const std::string& adUnitId, AdSize size, AdPosition position) override;
  InterstitialAd* createInterstitialAd(const std::string& adUnitId) override;
  RewardBasedVideoAd& rewardBasedVideoInstance() override;

  // ---- What it was given --------------------------------------------------------------------
  const std::optional<ChildDirectedSettings>& childDirectedSettings() const { return childDirected_; }
  int initializeCalls() const { return initializeCalls_; }
  const std::string& appId() const { return appId_; }
  size_t liveBannerViews() const { return banners_.size(); }
  size_t liveInterstitials() const { return interstitials_.size(); }
  std::vector<BannerView*> bannerViews() const;
  std::vector<InterstitialAd*> interstitials() const;
  AdPosition positionOf(const BannerView& view) const;
  // Ad unit of every load, in order ("banner ca-app-pub-...", "interstitial ...", "video ...").
  const std::vector<std::string>& loads() const { return loads_; }
  // Loads that went out before the child-directed settings were given.
  int loadsWithoutChildSettings() const { return loadsWithoutChildSettings_; }

  class Banner;
  class Interstitial;
  class Video;

 private:
  friend class Banner;
  friend class Interstitial;
  friend class Video;
  void recordLoad(const std::string& what);
  std::string failureMessage();
  void destroyBanner(Banner* banner);
  void destroyInterstitial(Interstitial* ad);

  sim::NetworkThread& network_;
  sim::Dice dice_;
  sim::TestAdDisplay* display_;
  std::optional<ChildDirectedSettings> childDirected_;
  std::string appId_;
  int initializeCalls_ = 0;
  int loadsWithoutChildSettings_ = 0;
  std::vector<std::string> loads_;
  std::vector<std::unique_ptr<Banner>> banners_;
  std::vector<std::unique_ptr<Interstitial>> interstitials_;
  std::unique_ptr<Video> video_;
};

}  // namespace game::ads::admob
