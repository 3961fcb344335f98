/*
 * Runs one AdMob advert, a banner, an interstitial or a rewarded video, as the configuration's
 * adType says. initNetwork creates and loads it, and showAd and hideAd act on what was created.
 * The SDK answers through events, whose handlers log them and pass the outcome to the AdsManager
 * service if there is one. When a full-screen advert closes, the next is loaded at once. Each
 * subscription goes through guarded(), which drops events once onDestroy has run.
 */
#include "game/ads/AdmobMethods.h"

#include <cstdio>

#include "engine/base/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsPlatform.h"
#include "game/core/BuildSettings.h"

namespace game {

using namespace ads::admob;

namespace {

// Goes straight to the log, without the tag and without AdsManager::logDebug, which gated() uses.
void plain(const std::string& message) { engine::Log::info(message); }

// The reward amount as text: whole numbers without a fraction ("1"), others as they are ("2.5").
std::string amountText(double amount) {
  char buffer[64];
  // %g keeps six significant digits, so 1234567 would read 1.23457e+06.
  std::snprintf(buffer, sizeof buffer, "%g", amount);
  return buffer;
}

}  // namespace

void AdmobMethods::describe(engine::Describe<AdmobMethods>& d) { d.inherit<BaseAdNetwork>(); }

// Wraps a handler so that it can outlive the adapter inside the SDK. The weak pointer is tested
// before the raw this is touched. The argument types come from the handler, so the same wrapper
// serves events that carry nothing, a message or a Reward.
template <class... A>
auto AdmobMethods::guarded(void (AdmobMethods::*handler)(A...)) {
  return [this, alive = std::weak_ptr<int>(alive_), handler](A... args) {
    if (!alive.expired()) (this->*handler)(args...);
  };
}

void AdmobMethods::gated(const std::string& message) const {
  AdsManager::logDebug(world(), std::string(AD_TAG) + message);
}

eBannerAdPosition AdmobMethods::bannerGravity() const {
  const AdsManager* manager = world().service<AdsManager>();
  // Without a manager the banner goes to the top.
  return manager ? manager->bannerAdGravity() : eBannerAdPosition::TOP;
}

AdmobSdk* AdmobMethods::sdk() {
  // Fetched on first use and then kept. A null answer is not remembered, so a later call asks
  // again; callers must check the result.
  if (!services_) services_ = AdsPlatform::services();
  return services_ ? &services_->admob() : nullptr;
}

std::string AdmobMethods::unitIdSetting() const {
  // The adapter's own id wins over the build settings, which hold one id for each advert type.
  if (!androidID.empty()) return androidID;
  const auto& a = BuildSettings::of(world()).ads;
  switch (configuration.adType) {
    case eAdsType::BANNER: return a.admobBannerUnitId;
    case eAdsType::INTERSTITIAL: return a.admobInterstitialUnitId;
    case eAdsType::VIDEO: return a.admobVideoUnitId;
  }
  // Reached only if adType holds none of the three values.
  return a.admobInterstitialUnitId;
}

std::string AdmobMethods::appIdSetting() const {
  // The same precedence as for the unit id: the adapter's value first, then the build's.
  return appID.empty() ? BuildSettings::of(world()).ads.admobAppId : appID;
}

void AdmobMethods::initNetwork() {
  AdmobSdk* admob = sdk();
  if (!admob) return;
  // Set before anything is created: the banner, createInterstitial() and the video's later reload
  // all read it.
  id = unitIdSetting();
  admob->initialize(appIdSetting());
  const AdRequest request;
  const AdPosition position =
      bannerGravity() == eBannerAdPosition::BOTTOM ? AdPosition::BOTTOM : AdPosition::TOP;
  switch (configuration.adType) {
    case eAdsType::BANNER:
      gated("InitNetwork Banner");
      // One banner view at a time: the old one goes before the new one is made.
      if (bannerView) {
        bannerView->destroy();
        bannerView = nullptr;
      }
      bannerView = admob->createBannerView(id, AdSize::SMART_BANNER, position);
      // The handlers are attached before loadAd, so that an event raised during loading is not
      // missed.
      bannerView->OnAdLoaded.subscribe(this, guarded(&AdmobMethods::handleAdLoaded));
      bannerView->OnAdFailedToLoad.subscribe(this, guarded(&AdmobMethods::handleAdFailedToLoad));
      bannerView->OnAdOpening.subscribe(this, guarded(&AdmobMethods::handleAdOpened));
      bannerView->OnAdClosed.subscribe(this, guarded(&AdmobMethods::handleAdClosed));
      bannerView->OnAdLeavingApplication.subscribe(this, guarded(&AdmobMethods::handleAdLeftApplication));
      bannerView->loadAd(request);
      // Asked for at once, without waiting for handleAdLoaded.
      bannerView->show();
      break;
    case eAdsType::INTERSTITIAL:
      gated("InitNetwork Interstitial");
      createInterstitial();
      // Only loaded here; it appears when showAd is called.
      interstitialAd->loadAd(request);
      break;
    case eAdsType::VIDEO:
      gated("InitNetwork Video");
      // A pointer to the SDK's single instance, so this adapter must not destroy it.
      rewardBasedVideo = &admob->rewardBasedVideoInstance();
      // Added at every call and never taken off: the object is shared by the whole SDK.
      rewardBasedVideo->OnAdLoaded.subscribe(this, guarded(&AdmobMethods::handleRewardBasedVideoLoaded));
      rewardBasedVideo->OnAdFailedToLoad.subscribe(
          this, guarded(&AdmobMethods::handleRewardBasedVideoFailedToLoad));
      rewardBasedVideo->OnAdOpening.subscribe(this, guarded(&AdmobMethods::handleRewardBasedVideoOpened));
      rewardBasedVideo->OnAdStarted.subscribe(this, guarded(&AdmobMethods::handleRewardBasedVideoStarted));
      rewardBasedVideo->OnAdRewarded.subscribe(this, guarded(&AdmobMethods::handleRewardBasedVideoRewarded));
      rewardBasedVideo->OnAdClosed.subscribe(this, guarded(&AdmobMethods::handleRewardBasedVideoClosed));
      rewardBasedVideo->OnAdLeavingApplication.subscribe(
          this, guarded(&AdmobMethods::handleRewardBasedVideoLeftApplication));
      rewardBasedVideo->loadAd(request, id);
      break;
  }
}

// Needs id to be set and sdk() to be non-null; both callers see to that first. Any earlier
// interstitial is destroyed, so the adapter holds one at a time, and the handlers are attached
// anew because each advert has its own events.
void AdmobMethods::createInterstitial() {
  if (interstitialAd) {
    interstitialAd->destroy();
    interstitialAd = nullptr;
  }
  interstitialAd = sdk()->createInterstitialAd(id);
  interstitialAd->OnAdLoaded.subscribe(this, guarded(&AdmobMethods::handleInterstitialLoaded));
  interstitialAd->OnAdFailedToLoad.subscribe(this, guarded(&AdmobMethods::handleInterstitialFailedToLoad));
  interstitialAd->OnAdOpening.subscribe(this, guarded(&AdmobMethods::handleInterstitialOpened));
  interstitialAd->OnAdClosed.subscribe(this, guarded(&AdmobMethods::handleInterstitialClosed));
  interstitialAd->OnAdLeavingApplication.subscribe(this,
                                                   guarded(&AdmobMethods::handleInterstitialLeftApplication));
}

void AdmobMethods::showAd() {
  switch (configuration.adType) {
    case eAdsType::BANNER:
      gated("ShowAd Banner");
      if (bannerView) bannerView->show();
      break;
    case eAdsType::INTERSTITIAL:
      gated("ShowAd Interstitial");
      // If it is not loaded yet the request is dropped, not kept for later.
      if (interstitialAd && interstitialAd->isLoaded()) interstitialAd->show();
      break;
    case eAdsType::VIDEO:
      gated("ShowAd Video");
      // The SDK is not asked whether one is loaded; it shows nothing if none is.
      if (rewardBasedVideo) rewardBasedVideo->show();
      break;
  }
}

void AdmobMethods::hideAd() {
  switch (configuration.adType) {
    case eAdsType::BANNER:
      gated("HideAd Banner");
      if (bannerView) bannerView->hide();
      // A banner is the only kind that can be hidden; for the full-screen kinds the call just
      // logs.
      break;
    case eAdsType::INTERSTITIAL: gated("HideAd Interstitial"); break;
    case eAdsType::VIDEO: gated("HideAd Video"); break;
  }
}

void AdmobMethods::onDestroy() {
  // The interstitial is this adapter's own; the banner view and the shared video stay with the SDK.
  alive_.reset();
  // alive_ is already reset, so an event raised by destroy() no longer reaches a handler.
  if (interstitialAd) interstitialAd->destroy();
  interstitialAd = nullptr;
}

// ---- Banner events -------------------------------------------------------------------------------

void AdmobMethods::handleAdLoaded() { plain("HandleAdLoaded event received."); }

void AdmobMethods::handleAdFailedToLoad(const std::string& message) {
  // The manager finds the entry by its game state and network together, so both are passed.
  gated("Banner Failed to load: " + message);
  if (AdsManager* manager = world().service<AdsManager>())
    manager->setBannerAdFailed(configuration.showThisAdAt, eAdsNetwork::ADMOB);
}

void AdmobMethods::handleAdOpened() { plain("HandleAdOpened event received"); }

void AdmobMethods::handleAdClosed() {}

void AdmobMethods::handleAdLeftApplication() { gated("BannerAdLeftApplication event received."); }

// ---- Interstitial events -------------------------------------------------------------------------

void AdmobMethods::handleInterstitialLoaded() {
  // Readiness is reported only from this event, not when the load is asked for.
  gated("InterstitialAdLoaded event received.");
  if (AdsManager* manager = world().service<AdsManager>())
    manager->setInterstitialAdReady(configuration.showThisAdAt, eAdsNetwork::ADMOB);
}

void AdmobMethods::handleInterstitialFailedToLoad(const std::string& message) {
  // The manager is not told and no new load is started from here.
  gated("Interstitial Failed to load: " + message);
}

void AdmobMethods::handleInterstitialOpened() { gated("InterstitialAdOpened event received."); }

void AdmobMethods::handleInterstitialClosed() {
  gated("InterstitialAdClosed event received.");
  // The manager hears of the closing before the replacement is made, and hears of it even if the
  // SDK is gone.
  if (AdsManager* manager = world().service<AdsManager>()) manager->setFullScreenAdClosed();
  // A new interstitial for the same unit; the SDK is not initialised again.
  id = unitIdSetting();
  // createInterstitial() uses the SDK without checking it.
  if (!sdk()) return;
  createInterstitial();
  interstitialAd->loadAd(AdRequest{});
}

void AdmobMethods::handleInterstitialLeftApplication() {
  gated("InterstitialAdLeftApplication event received.");
}

// ---- Rewarded video events -----------------------------------------------------------------------

void AdmobMethods::handleRewardBasedVideoLoaded() {
  plain("HandleRewardBasedVideoLoaded event received.");
  // Videos share the interstitials' ready call, since the entry's flag covers any full-screen
  // advert.
  if (AdsManager* manager = world().service<AdsManager>())
    manager->setInterstitialAdReady(configuration.showThisAdAt, eAdsNetwork::ADMOB);
}

void AdmobMethods::handleRewardBasedVideoFailedToLoad(const std::string& message) {
  plain("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}

void AdmobMethods::handleRewardBasedVideoOpened() { plain("HandleRewardBasedVideoOpened event received"); }

void AdmobMethods::handleRewardBasedVideoStarted() { plain("HandleRewardBasedVideoStarted event received"); }

void AdmobMethods::handleRewardBasedVideoRewarded(const Reward& reward) {
  // The amount and type are only logged; rewardUser() takes neither, so the reward does not depend
  // on them.
  plain("HandleRewardBasedVideoRewarded event received for " + amountText(reward.amount) + " " + reward.type);
  rewardUser();
}

void AdmobMethods::handleRewardBasedVideoClosed() {
  plain("HandleRewardBasedVideoClosed event received");
  if (AdsManager* manager = world().service<AdsManager>()) manager->setFullScreenAdClosed();
  // The same shared object loads again with the id from initNetwork. Its handlers are still
  // attached, so subscribing here would add them twice. Closing grants nothing by itself: the
  // reward comes from its own event.
  if (rewardBasedVideo) rewardBasedVideo->loadAd(AdRequest{}, id);
}

void AdmobMethods::handleRewardBasedVideoLeftApplication() {
  plain("HandleRewardBasedVideoLeftApplication event received");
}

// A missing manager is logged as an error here, unlike in the other handlers, because a watched
// video would otherwise go unrewarded without a trace.
void AdmobMethods::rewardUser() {
  if (AdsManager* manager = world().service<AdsManager>())
    manager->onRewardedVideoCompleted();
  else
    engine::Log::error(std::string(AD_TAG) + "a watched video found no live AdsManager to reward");
}

}  // namespace game
