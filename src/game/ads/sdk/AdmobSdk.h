#pragma once
// The part of the AdMob network's SDK that the game uses, as a thin interface: initialise with
// an application ID, empty ad requests, a banner view, an interstitial and the one shared
// rewarded-video object, each with its events. On the desktop a simulated SDK stands behind it
// (SimulatedAdmobSdk); an Android build puts the JNI bridge there (docs/android.md).
//
// The SDK owns the advert objects it creates: a banner view or interstitial lives until its
// Destroy(), whoever made it, and its pointer is not to be used after that. Events are raised
// on the main thread (the implementation brings them there), in the order they happened.

#include <string>

#include "game/ads/sdk/ChildDirectedSettings.h"
#include "game/ads/sdk/SdkEvent.h"

namespace game::ads::admob {

// An ad request with no options set.
struct AdRequest {};

enum class AdSize { SMART_BANNER };
enum class AdPosition { TOP, BOTTOM };

// Why a load failed; the failure events carry "NAME: explanation" as their message.
enum class AdError { INTERNAL_ERROR, INVALID_REQUEST, NETWORK_ERROR, NO_FILL };
const char* adErrorName(AdError error);

struct Reward {
  std::string type;
  double amount = 0;
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void loadAd(const AdRequest& request) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  // Frees the view; the pointer is dead afterwards.
  virtual void destroy() = 0;

  SdkEvent<void()> OnAdLoaded{"OnAdLoaded"};
  SdkEvent<void(const std::string& message)> OnAdFailedToLoad{"OnAdFailedToLoad"};
  SdkEvent<void()> OnAdOpening{"OnAdOpening"};
  SdkEvent<void()> OnAdClosed{"OnAdClosed"};
  SdkEvent<void()> OnAdLeavingApplication{"OnAdLeavingApplication"};
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd() = default;
  virtual void loadAd(const AdRequest& request) = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
  virtual void destroy() = 0;

  SdkEvent<void()> OnAdLoaded{"OnAdLoaded"};
  SdkEvent<void(const std::string& message)> OnAdFailedToLoad{"OnAdFailedToLoad"};
  SdkEvent<void()> OnAdOpening{"OnAdOpening"};
  SdkEvent<void()> OnAdClosed{"OnAdClosed"};
  SdkEvent<void()> OnAdLeavingApplication{"OnAdLeavingApplication"};
};

// The one rewarded-video object of the SDK, shared by everyone who asks for it.
class RewardBasedVideoAd {
 public:
  virtual ~RewardBasedVideoAd() = default;
  virtual void loadAd(const AdRequest& request, const std::string& adUnitId) = 0;
  virtual void show() = 0;

  SdkEvent<void()> OnAdLoaded{"OnAdLoaded"};
  SdkEvent<void(const std::string& message)> OnAdFailedToLoad{"OnAdFailedToLoad"};
  SdkEvent<void()> OnAdOpening{"OnAdOpening"};
  SdkEvent<void()> OnAdStarted{"OnAdStarted"};
  SdkEvent<void(const Reward& reward)> OnAdRewarded{"OnAdRewarded"};
  SdkEvent<void()> OnAdClosed{"OnAdClosed"};
  SdkEvent<void()> OnAdLeavingApplication{"OnAdLeavingApplication"};
};

class AdmobSdk {
 public:
  virtual ~AdmobSdk() = default;
  // Sent once, before the first Initialize (the game scene does it from the build settings).
  virtual void setChildDirectedSettings(const ChildDirectedSettings& settings) = 0;
  virtual void initialize(const std::string& appId) = 0;
  virtual BannerView* createBannerView(const std::string& adUnitId, AdSize size, AdPosition position) = 0;
  virtual InterstitialAd* createInterstitialAd(const std::string& adUnitId) = 0;
  virtual RewardBasedVideoAd& rewardBasedVideoInstance() = 0;
};

}  // namespace game::ads::admob
