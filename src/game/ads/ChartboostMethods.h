#pragma once
// The Chartboost adapter: serves one entry of the ads manager's lists through the Chartboost SDK.
// Interstitials are cached and shown at the entry's placement ("cb_rev_loop" for monetisation,
// "cb_end_loop" for cross-promotion), rewarded videos at the SDK's "Main Menu" location; banners
// it has none. It does not start the SDK (the game scene does) and only asks whether it is.
//
// While enabled it hears all 26 of the SDK's callbacks, whatever location or kind of advert
// they concern, and answers them with its own configuration; disabled, it hears none.

#include <memory>
#include <string>

#include "game/ads/BaseAdNetwork.h"
#include "game/ads/sdk/ChartboostSdk.h"

namespace game {

namespace ads {
class AdsServices;
}

class ChartboostMethods : public BaseAdNetwork {
 public:
  static constexpr const char* AD_TAG = "Chartboost >> ";
  static constexpr const char* AD_CROSSPROMO_PLACEMEMT = "cb_end_loop";
  static constexpr const char* AD_MONETIZATION_PLACEMEMT = "cb_rev_loop";

  void initNetwork() override;
  void showAd() override;
  void hideAd() override;
  eAdsNetwork getAdNetworkInfo() const override { return eAdsNetwork::CHARTBOOST; }

  // The entry's interstitial placement name.
  std::string placement() const;

  static void describe(engine::Describe<ChartboostMethods>& d);

 protected:
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  using CBLocation = ads::chartboost::CBLocation;
  using CBImpressionError = ads::chartboost::CBImpressionError;

  // The adapter's debug log line, through its world's manager.
  void log(const std::string& message) const;

  void didFailToLoadInterstitial(CBLocation location, CBImpressionError error);
  void didDismissInterstitial(CBLocation location);
  void didCloseInterstitial(CBLocation location);
  void didClickInterstitial(CBLocation location);
  void didCacheInterstitial(CBLocation location);
  bool shouldDisplayInterstitial(CBLocation location);
  void didDisplayInterstitial(CBLocation location);
  void didFailToLoadMoreApps(CBLocation location, CBImpressionError error);
  void didDismissMoreApps(CBLocation location);
  void didCloseMoreApps(CBLocation location);
  void didClickMoreApps(CBLocation location);
  void didCacheMoreApps(CBLocation location);
  bool shouldDisplayMoreApps(CBLocation location);
  void didDisplayMoreApps(CBLocation location);
  void didFailToLoadRewardedVideo(CBLocation location, CBImpressionError error);
  void didDismissRewardedVideo(CBLocation location);
  void didCloseRewardedVideo(CBLocation location);
  void didClickRewardedVideo(CBLocation location);
  void didCacheRewardedVideo(CBLocation location);
  bool shouldDisplayRewardedVideo(CBLocation location);
  void didCompleteRewardedVideo(CBLocation location, int reward);
  void didDisplayRewardedVideo(CBLocation location);
  void didCacheInPlay(CBLocation location);
  void didFailToLoadInPlay(CBLocation location, CBImpressionError error);
  void didPauseClickForConfirmation();
  void willDisplayVideo(CBLocation location);

  void rewardUSer();

  ads::chartboost::ChartboostSdk* sdk();
  void subscribe(ads::chartboost::ChartboostSdk& cb);
  void unsubscribe(ads::chartboost::ChartboostSdk& cb);
  template <class R, class... A>
  auto guarded(R (ChartboostMethods::*callback)(A...));

  std::shared_ptr<ads::AdsServices> services_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace game
