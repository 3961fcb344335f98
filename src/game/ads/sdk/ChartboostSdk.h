#pragma once
// The part of the Chartboost SDK that the game uses, as a thin interface: start (done by the
// game scene, never by the adapter), whether it is initialised, locations, caching and showing
// interstitials and rewarded videos, and the 26 callbacks. On the desktop a simulated SDK
// stands behind it (SimulatedChartboostSdk); an Android build puts the JNI bridge there.
//
// Callbacks are raised on the main thread (the implementation brings them there). Every
// subscriber hears every callback, whatever location it concerns.

#include <string>

#include "game/ads/sdk/ChildDirectedSettings.h"
#include "game/ads/sdk/SdkEvent.h"

namespace game::ads::chartboost {

// A named place in the game where an advert is shown.
struct CBLocation {
  std::string name;
  static CBLocation locationFromName(const std::string& name) { return {name}; }
  // The SDK's predefined location for the main menu.
  static CBLocation mainMenu() { return {"Main Menu"}; }
  bool operator==(const CBLocation&) const = default;
};

// Why an impression could not be loaded or shown; written into the log by name.
enum class CBImpressionError {
  INTERNAL,
  INTERNET_UNAVAILABLE,
  NETWORK_FAILURE,
  NO_AD_FOUND,
  SESSION_NOT_STARTED,
  IMPRESSION_ALREADY_VISIBLE,
  INVALID_LOCATION,
};
const char* impressionErrorName(CBImpressionError error);

class ChartboostSdk {
 public:
  virtual ~ChartboostSdk() = default;

  // The game scene's part: the child-directed settings, then start with the app's credentials.
  virtual void setChildDirectedSettings(const ChildDirectedSettings& settings) = 0;
  virtual void start(const std::string& appId, const std::string& appSignature) = 0;

  virtual bool isInitialized() const = 0;
  virtual void cacheInterstitial(const CBLocation& location) = 0;
  virtual void showInterstitial(const CBLocation& location) = 0;
  virtual bool hasRewardedVideo(const CBLocation& location) const = 0;
  virtual void cacheRewardedVideo(const CBLocation& location) = 0;
  virtual void showRewardedVideo(const CBLocation& location) = 0;

  // The callbacks, in the order an adapter subscribes them.
  SdkEvent<void(CBLocation, CBImpressionError)> didFailToLoadInterstitial{"didFailToLoadInterstitial",
                                                                          &journal_};
  SdkEvent<void(CBLocation)> didDismissInterstitial{"didDismissInterstitial", &journal_};
  SdkEvent<void(CBLocation)> didCloseInterstitial{"didCloseInterstitial", &journal_};
  SdkEvent<void(CBLocation)> didClickInterstitial{"didClickInterstitial", &journal_};
  SdkEvent<void(CBLocation)> didCacheInterstitial{"didCacheInterstitial", &journal_};
  SdkEvent<bool(CBLocation)> shouldDisplayInterstitial{"shouldDisplayInterstitial", &journal_};
  SdkEvent<void(CBLocation)> didDisplayInterstitial{"didDisplayInterstitial", &journal_};
  SdkEvent<void(CBLocation, CBImpressionError)> didFailToLoadMoreApps{"didFailToLoadMoreApps", &journal_};
  SdkEvent<void(CBLocation)> didDismissMoreApps{"didDismissMoreApps", &journal_};
  SdkEvent<void(CBLocation)> didCloseMoreApps{"didCloseMoreApps", &journal_};
  SdkEvent<void(CBLocation)> didClickMoreApps{"didClickMoreApps", &journal_};
  SdkEvent<void(CBLocation)> didCacheMoreApps{"didCacheMoreApps", &journal_};
  SdkEvent<bool(CBLocation)> shouldDisplayMoreApps{"shouldDisplayMoreApps", &journal_};
  SdkEvent<void(CBLocation)> didDisplayMoreApps{"didDisplayMoreApps", &journal_};
  SdkEvent<void(CBLocation, CBImpressionError)> didFailToLoadRewardedVideo{"didFailToLoadRewardedVideo",
                                                                           &journal_};
  SdkEvent<void(CBLocation)> didDismissRewardedVideo{"didDismissRewardedVideo", &journal_};
  SdkEvent<void(CBLocation)> didCloseRewardedVideo{"didCloseRewardedVideo", &journal_};
  SdkEvent<void(CBLocation)> didClickRewardedVideo{"didClickRewardedVideo", &journal_};
  SdkEvent<void(CBLocation)> didCacheRewardedVideo{"didCacheRewardedVideo", &journal_};
  SdkEvent<bool(CBLocation)> shouldDisplayRewardedVideo{"shouldDisplayRewardedVideo", &journal_};
  SdkEvent<void(CBLocation, int)> didCompleteRewardedVideo{"didCompleteRewardedVideo", &journal_};
  SdkEvent<void(CBLocation)> didDisplayRewardedVideo{"didDisplayRewardedVideo", &journal_};
  SdkEvent<void(CBLocation)> didCacheInPlay{"didCacheInPlay", &journal_};
  SdkEvent<void(CBLocation, CBImpressionError)> didFailToLoadInPlay{"didFailToLoadInPlay", &journal_};
  SdkEvent<void()> didPauseClickForConfirmation{"didPauseClickForConfirmation", &journal_};
  SdkEvent<void(CBLocation)> willDisplayVideo{"willDisplayVideo", &journal_};

  // Every subscribe and unsubscribe so far, in order.
  const SubscriptionJournal& subscriptionJournal() const { return journal_; }

 private:
  SubscriptionJournal journal_;  // declared after the events, used only through their pointer
};

}  // namespace game::ads::chartboost
