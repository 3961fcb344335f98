#pragma once
// The AdMob adapter: serves one entry of the ads manager's lists (a banner, an interstitial or a
// rewarded video, by configuration.adType) through the AdMob SDK. It creates the SDK's advert
// objects, loads them, shows and hides them when the manager asks, reports a loaded full-screen
// advert or a failed banner back, and loads again after a full-screen advert was closed.
//
// Its handlers run on the main thread (the SDK layer brings every event there); a handler of an
// adapter that has been destroyed is never called.

#include <memory>
#include <string>

#include "game/ads/BaseAdNetwork.h"
#include "game/ads/sdk/AdmobSdk.h"

namespace game {

namespace ads {
class AdsServices;
}

class AdmobMethods : public BaseAdNetwork {
 public:
  static constexpr const char* AD_TAG = "AdMob >> ";
  static constexpr eAdsNetwork adNetwork = eAdsNetwork::ADMOB;

  // Layout settings; empty means this build's setting of the same role (the networks' test
  // IDs by default), so no real ID needs to live in a layout.
  std::string appID;
  std::string androidID;
  std::string iOSID;  // other platforms' ad units: kept for the layout, read by nothing
  std::string WP8ID;

  struct AdMobKeys {
    std::string bannerID;
    std::string interstiaialID;
  };

  void initNetwork() override;
  void showAd() override;
  void hideAd() override;
  eAdsNetwork getAdNetworkInfo() const override { return adNetwork; }

  // ---- For tests: the SDK objects in use --------------------------------------------------------
  ads::admob::BannerView* banner() const { return bannerView; }
  ads::admob::InterstitialAd* interstitial() const { return interstitialAd; }
  const std::string& adUnitInUse() const { return id; }

  static void describe(engine::Describe<AdmobMethods>& d);

 protected:
  void onDestroy() override;

 private:
  // The adapter's debug log line, through its world's manager.
  void gated(const std::string& message) const;
  // Where the world's manager puts banners (the top without a manager).
  eBannerAdPosition bannerGravity() const;
  // Banner.
  void handleAdLoaded();
  void handleAdFailedToLoad(const std::string& message);
  void handleAdOpened();
  void handleAdClosed();
  void handleAdLeftApplication();
  // Interstitial.
  void handleInterstitialLoaded();
  void handleInterstitialFailedToLoad(const std::string& message);
  void handleInterstitialOpened();
  void handleInterstitialClosed();
  void handleInterstitialLeftApplication();
  // Rewarded video.
  void handleRewardBasedVideoLoaded();
  void handleRewardBasedVideoFailedToLoad(const std::string& message);
  void handleRewardBasedVideoOpened();
  void handleRewardBasedVideoStarted();
  void handleRewardBasedVideoRewarded(const ads::admob::Reward& reward);
  void handleRewardBasedVideoClosed();
  void handleRewardBasedVideoLeftApplication();

  void rewardUser();

  ads::admob::AdmobSdk* sdk();
  void createInterstitial();
  std::string unitIdSetting() const;
  std::string appIdSetting() const;
  // A handler that does nothing once this adapter is gone.
  template <class... A>
  auto guarded(void (AdmobMethods::*handler)(A...));

  std::string id;
  ads::admob::BannerView* bannerView = nullptr;
  ads::admob::InterstitialAd* interstitialAd = nullptr;
  ads::admob::RewardBasedVideoAd* rewardBasedVideo = nullptr;

  std::shared_ptr<ads::AdsServices> services_;  // keeps the SDK objects above alive
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace game
