/*
 * Turns one advert entry's requests into calls on the Chartboost SDK and passes the SDK's events
 * back to the world's AdsManager. Requests come in through initNetwork() and showAd(), which pick
 * the SDK call by configuration.adType; answers come back through the callbacks that subscribe()
 * registers while the component is enabled. A load is reported to the manager as ready, and a
 * close starts the manager's gap and asks for the next advert, so the cycle runs cache, ready,
 * show, close, cache. The shared state is the held SDK services and the alive_ token, which tells
 * a late callback that its adapter is gone.
 */
#include "game/ads/ChartboostMethods.h"

#include "engine/base/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsPlatform.h"

namespace game {

using namespace ads::chartboost;

namespace {

// Gives a std::string, so that the callbacks below can join it to a literal with +.
std::string errorName(CBImpressionError error) { return impressionErrorName(error); }

}  // namespace

void ChartboostMethods::describe(engine::Describe<ChartboostMethods>& d) { d.inherit<BaseAdNetwork>(); }

// Wraps a member callback so that it can outlive the adapter. The lambda holds a raw this and a
// weak reference to alive_, and tests the weak one before it touches this. It must stay defined
// above subscribe(), because its return type is deduced from the body.
template <class R, class... A>
auto ChartboostMethods::guarded(R (ChartboostMethods::*callback)(A...)) {
  return [this, alive = std::weak_ptr<int>(alive_), callback](A... args) -> R {
    if (alive.expired()) {
      // The choice is made at compile time because one body serves both bool and void callbacks,
      // and returning true would not compile for void. For a bool callback a gone adapter answers
      // true, as the live shouldDisplay callbacks do, so it does not hold an advert back.
      if constexpr (std::is_same_v<R, bool>)
        return true;
      else
        return;
    }
    return (this->*callback)(args...);
  };
}

// With the manager's prefix in front, a line reads "AdsManagerX >> Chartboost >> ShowAd Video".
// World without a manager: nothing is written, so errors that must be seen go to engine::Log
// instead.
void ChartboostMethods::log(const std::string& message) const {
  AdsManager::logDebug(world(), std::string(AD_TAG) + message);
}

// Fetches the services on first use and then keeps a share, so the SDK object stays valid for this
// adapter even after AdsPlatform has dropped its own. Without a platform the result is null and
// nothing is remembered, so the next call tries again; callers must test the pointer.
ChartboostSdk* ChartboostMethods::sdk() {
  if (!services_) services_ = AdsPlatform::services();
  return services_ ? &services_->chartboost() : nullptr;
}

// Any type other than MONETIZATION gets the cross-promotion placement.
std::string ChartboostMethods::placement() const {
  return configuration.adNetworkType == eAdsNetworkType::MONETIZATION ? AD_MONETIZATION_PLACEMEMT
                                                                      : AD_CROSSPROMO_PLACEMEMT;
}

// ---- Subscriptions ---------------------------------------------------------------------------------

void ChartboostMethods::onEnable() {
  // If the SDK cannot be reached at this moment, the adapter stays unsubscribed until it is next
  // enabled.
  if (ChartboostSdk* cb = sdk()) subscribe(*cb);
}

// Drops the callbacks but keeps services_, so enabling again subscribes to the same SDK object.
void ChartboostMethods::onDisable() {
  if (ChartboostSdk* cb = sdk()) unsubscribe(*cb);
}

void ChartboostMethods::onDestroy() {
  if (ChartboostSdk* cb = sdk()) unsubscribe(*cb);  // nothing left when disabling did it already
  // alive_ is the one lasting strong reference, so this expires the token in every callback made
  // by guarded(), including any copy still waiting to run.
  alive_.reset();
}

// Registers every callback under this as the key, which is what unsubscribe() removes by. The two
// lists must match: an event added here needs its line there, or it stays registered after the
// adapter is disabled.
void ChartboostMethods::subscribe(ChartboostSdk& cb) {
  cb.didFailToLoadInterstitial.subscribe(this, guarded(&ChartboostMethods::didFailToLoadInterstitial));
  cb.didDismissInterstitial.subscribe(this, guarded(&ChartboostMethods::didDismissInterstitial));
  cb.didCloseInterstitial.subscribe(this, guarded(&ChartboostMethods::didCloseInterstitial));
  cb.didClickInterstitial.subscribe(this, guarded(&ChartboostMethods::didClickInterstitial));
  cb.didCacheInterstitial.subscribe(this, guarded(&ChartboostMethods::didCacheInterstitial));
  cb.shouldDisplayInterstitial.subscribe(this, guarded(&ChartboostMethods::shouldDisplayInterstitial));
  cb.didDisplayInterstitial.subscribe(this, guarded(&ChartboostMethods::didDisplayInterstitial));
  cb.didFailToLoadMoreApps.subscribe(this, guarded(&ChartboostMethods::didFailToLoadMoreApps));
  cb.didDismissMoreApps.subscribe(this, guarded(&ChartboostMethods::didDismissMoreApps));
  cb.didCloseMoreApps.subscribe(this, guarded(&ChartboostMethods::didCloseMoreApps));
  cb.didClickMoreApps.subscribe(this, guarded(&ChartboostMethods::didClickMoreApps));
  cb.didCacheMoreApps.subscribe(this, guarded(&ChartboostMethods::didCacheMoreApps));
  cb.shouldDisplayMoreApps.subscribe(this, guarded(&ChartboostMethods::shouldDisplayMoreApps));
  cb.didDisplayMoreApps.subscribe(this, guarded(&ChartboostMethods::didDisplayMoreApps));
  cb.didFailToLoadRewardedVideo.subscribe(this, guarded(&ChartboostMethods::didFailToLoadRewardedVideo));
  cb.didDismissRewardedVideo.subscribe(this, guarded(&ChartboostMethods::didDismissRewardedVideo));
  cb.didCloseRewardedVideo.subscribe(this, guarded(&ChartboostMethods::didCloseRewardedVideo));
  cb.didClickRewardedVideo.subscribe(this, guarded(&ChartboostMethods::didClickRewardedVideo));
  cb.didCacheRewardedVideo.subscribe(this, guarded(&ChartboostMethods::didCacheRewardedVideo));
  cb.shouldDisplayRewardedVideo.subscribe(this, guarded(&ChartboostMethods::shouldDisplayRewardedVideo));
  cb.didCompleteRewardedVideo.subscribe(this, guarded(&ChartboostMethods::didCompleteRewardedVideo));
  cb.didDisplayRewardedVideo.subscribe(this, guarded(&ChartboostMethods::didDisplayRewardedVideo));
  cb.didCacheInPlay.subscribe(this, guarded(&ChartboostMethods::didCacheInPlay));
  cb.didFailToLoadInPlay.subscribe(this, guarded(&ChartboostMethods::didFailToLoadInPlay));
  cb.didPauseClickForConfirmation.subscribe(this, guarded(&ChartboostMethods::didPauseClickForConfirmation));
  cb.willDisplayVideo.subscribe(this, guarded(&ChartboostMethods::willDisplayVideo));
}

void ChartboostMethods::unsubscribe(ChartboostSdk& cb) {
  cb.didFailToLoadInterstitial.unsubscribe(this);
  cb.didDismissInterstitial.unsubscribe(this);
  cb.didCloseInterstitial.unsubscribe(this);
  cb.didClickInterstitial.unsubscribe(this);
  cb.didCacheInterstitial.unsubscribe(this);
  cb.shouldDisplayInterstitial.unsubscribe(this);
  cb.didDisplayInterstitial.unsubscribe(this);
  cb.didFailToLoadMoreApps.unsubscribe(this);
  cb.didDismissMoreApps.unsubscribe(this);
  cb.didCloseMoreApps.unsubscribe(this);
  cb.didClickMoreApps.unsubscribe(this);
  cb.didCacheMoreApps.unsubscribe(this);
  cb.shouldDisplayMoreApps.unsubscribe(this);
  cb.didDisplayMoreApps.unsubscribe(this);
  cb.didFailToLoadRewardedVideo.unsubscribe(this);
  cb.didDismissRewardedVideo.unsubscribe(this);
  cb.didCloseRewardedVideo.unsubscribe(this);
  cb.didClickRewardedVideo.unsubscribe(this);
  cb.didCacheRewardedVideo.unsubscribe(this);
  cb.shouldDisplayRewardedVideo.unsubscribe(this);
  cb.didCompleteRewardedVideo.unsubscribe(this);
  cb.didDisplayRewardedVideo.unsubscribe(this);
  cb.didCacheInPlay.unsubscribe(this);
  cb.didFailToLoadInPlay.unsubscribe(this);
  cb.didPauseClickForConfirmation.unsubscribe(this);
  cb.willDisplayVideo.unsubscribe(this);
}

// ---- The manager's requests --------------------------------------------------------------------------

void ChartboostMethods::initNetwork() {
  // Fetched before the switch, so even a banner entry, which only logs, may be the one that brings
  // the services up. AdsPlatform calls start() while making them, so the SDK has been told to
  // start before isInitialized() is asked.
  ChartboostSdk* cb = sdk();
  switch (configuration.adType) {
    case eAdsType::BANNER: log("InitNetwork Banner"); break;
    case eAdsType::INTERSTITIAL:
      log("InitNetwork Interstitial");
      // Not started yet: nothing is cached and nothing is tried again.
      if (cb && cb->isInitialized()) cb->cacheInterstitial(CBLocation::locationFromName(placement()));
      break;
    case eAdsType::VIDEO:
      log("InitNetwork Video");
      // Rewarded videos use the main menu location here, in showAd() and in the reload after a
      // close. The three must agree, or a video would be cached at one location and looked for at
      // another.
      if (cb && cb->isInitialized()) cb->cacheRewardedVideo(CBLocation::mainMenu());
      break;
  }
}

// The two full-screen kinds differ: an interstitial is requested from the SDK without asking
// whether one is cached, while a video is shown only if one is there. Without one, the call starts
// a load and shows nothing now; didCacheRewardedVideo() reports it when it arrives.
void ChartboostMethods::showAd() {
  ChartboostSdk* cb = sdk();
  switch (configuration.adType) {
    case eAdsType::BANNER: log("ShowAd Banner"); break;
    case eAdsType::INTERSTITIAL:
      log("ShowAd Interstitial");
      if (cb) cb->showInterstitial(CBLocation::locationFromName(placement()));
      break;
    case eAdsType::VIDEO:
      log("ShowAd Video");
      if (!cb) break;
      if (cb->hasRewardedVideo(CBLocation::mainMenu()))
        cb->showRewardedVideo(CBLocation::mainMenu());
      else
        cb->cacheRewardedVideo(CBLocation::mainMenu());
      break;
  }
}

// Full-screen adverts are closed from the SDK's side and there are no banners here, so the call
// leaves a log line and does not reach the SDK.
void ChartboostMethods::hideAd() {
  switch (configuration.adType) {
    case eAdsType::BANNER: log("HideAd Banner"); break;
    case eAdsType::INTERSTITIAL: log("HideAd Interstitial"); break;
    case eAdsType::VIDEO: log("HideAd Video"); break;
  }
}

// ---- Callbacks, in subscription order ------------------------------------------------------------------

void ChartboostMethods::didFailToLoadInterstitial(CBLocation location, CBImpressionError error) {
  // A failed load is not tried again from here; the next request comes from initNetwork() or after
  // an interstitial closes.
  log("didFailToLoadInterstitial: " + errorName(error) + " at location " + location.name);
}

// The manager's gap and the reload hang on the close callback, so a dismissal is only logged.
void ChartboostMethods::didDismissInterstitial(CBLocation location) {
  log("didDismissInterstitial: " + location.name);
}

void ChartboostMethods::didCloseInterstitial(CBLocation location) {
  log("didCloseInterstitial: " + location.name);
  // The manager is told before the next load is requested, so the gap is already running if that
  // load is answered at once. Every enabled adapter hears the same close and reports it.
  if (AdsManager* manager = world().service<AdsManager>()) manager->setFullScreenAdClosed();
  // This adapter's own placement, whichever location closed.
  ChartboostSdk* cb = sdk();
  if (cb && cb->isInitialized()) cb->cacheInterstitial(CBLocation::locationFromName(placement()));
}

void ChartboostMethods::didClickInterstitial(CBLocation location) {
  log("didClickInterstitial: " + location.name);
}

void ChartboostMethods::didCacheInterstitial(CBLocation location) {
  log("didCacheInterstitial: " + location.name);
  // The manager is given this entry's state and network, not the location; the location goes no
  // further than the log.
  if (AdsManager* manager = world().service<AdsManager>())
    manager->setInterstitialAdReady(configuration.showThisAdAt, eAdsNetwork::CHARTBOOST);
}

// The SDK asks before it displays. The decision whether an advert may come belongs to the manager,
// so the answer here is yes without a look at the ads-free mode or the spacing.
bool ChartboostMethods::shouldDisplayInterstitial(CBLocation location) {
  log("shouldDisplayInterstitial: " + location.name);
  return true;
}

void ChartboostMethods::didDisplayInterstitial(CBLocation location) {
  log("didDisplayInterstitial: " + location.name);
}

// This adapter requests no More Apps adverts; their callbacks, from here to didDisplayMoreApps(),
// are logged and change nothing.
void ChartboostMethods::didFailToLoadMoreApps(CBLocation location, CBImpressionError error) {
  log("didFailToLoadMoreApps: " + errorName(error) + " at location: " + location.name);
}

void ChartboostMethods::didDismissMoreApps(CBLocation location) {
  log("didDismissMoreApps at location: " + location.name);
}

void ChartboostMethods::didCloseMoreApps(CBLocation location) {
  log("didCloseMoreApps at location: " + location.name);
}

void ChartboostMethods::didClickMoreApps(CBLocation location) {
  log("didClickMoreApps at location: " + location.name);
}

void ChartboostMethods::didCacheMoreApps(CBLocation location) {
  log("didCacheMoreApps at location: " + location.name);
}

bool ChartboostMethods::shouldDisplayMoreApps(CBLocation location) {
  log("shouldDisplayMoreApps at location: " + location.name);
  return true;
}

void ChartboostMethods::didDisplayMoreApps(CBLocation location) {
  log("didDisplayMoreApps: " + location.name);
}

void ChartboostMethods::didFailToLoadRewardedVideo(CBLocation location, CBImpressionError error) {
  log("didFailToLoadRewardedVideo: " + errorName(error) + " at location " + location.name);
}

void ChartboostMethods::didDismissRewardedVideo(CBLocation location) {
  log("didDismissRewardedVideo: " + location.name);
}

void ChartboostMethods::didCloseRewardedVideo(CBLocation location) {
  log("didCloseRewardedVideo: " + location.name);
  // A video counts as a full-screen advert, so its close starts the same gap as an interstitial's.
  if (AdsManager* manager = world().service<AdsManager>()) manager->setFullScreenAdClosed();
  ChartboostSdk* cb = sdk();
  if (cb && cb->isInitialized()) cb->cacheRewardedVideo(CBLocation::mainMenu());
}

void ChartboostMethods::didClickRewardedVideo(CBLocation location) {
  log("didClickRewardedVideo: " + location.name);
}

void ChartboostMethods::didCacheRewardedVideo(CBLocation location) {
  log("didCacheRewardedVideo: " + location.name);
  // Goes through the interstitial call because the manager keeps both kinds in one list.
  if (AdsManager* manager = world().service<AdsManager>())
    manager->setInterstitialAdReady(configuration.showThisAdAt, eAdsNetwork::CHARTBOOST);
}

bool ChartboostMethods::shouldDisplayRewardedVideo(CBLocation location) {
  log("shouldDisplayRewardedVideo: " + location.name);
  return true;
}

// The amount is logged and not passed on: a reward of 5 still adds one to the manager's count of
// completed videos.
void ChartboostMethods::didCompleteRewardedVideo(CBLocation location, int reward) {
  log("didCompleteRewardedVideo: reward " + std::to_string(reward) + " at location " + location.name);
  rewardUSer();
}

void ChartboostMethods::didDisplayRewardedVideo(CBLocation location) {
  log("didDisplayRewardedVideo: " + location.name);
}

void ChartboostMethods::didCacheInPlay(CBLocation location) {
  log("didCacheInPlay called: " + location.name);
}

void ChartboostMethods::didFailToLoadInPlay(CBLocation location, CBImpressionError error) {
  log("didFailToLoadInPlay: " + errorName(error) + " at location: " + location.name);
}

void ChartboostMethods::didPauseClickForConfirmation() { log("didPauseClickForConfirmation called"); }

void ChartboostMethods::willDisplayVideo(CBLocation location) { log("willDisplayVideo: " + location.name); }

// The error goes straight to engine::Log because log() needs the very manager that is missing
// here.
void ChartboostMethods::rewardUSer() {
  if (AdsManager* manager = world().service<AdsManager>())
    manager->onRewardedVideoCompleted();
  else
    engine::Log::error(std::string(AD_TAG) + "a completed video found no live AdsManager to reward");
}

}  // namespace game
