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

void plain(const std::string& message) { engine::Log::info(message); }

// The reward amount as text: whole numbers without a fraction ("1"), others as they are ("2.5").
std::string amountText(double amount) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", amount);
  return buffer;
}

}  // namespace

void AdmobMethods::describe(engine::Describe<AdmobMethods>& d) {
  d.inherit<BaseAdNetwork>();
}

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
  return manager ? manager->bannerAdGravity() : eBannerAdPosition::TOP;
}

AdmobSdk* AdmobMethods::sdk() {
  if (!services_) services_ = AdsPlatform::services();
  return services_ ? &services_->admob() : nullptr;
}

std::string AdmobMethods::unitIdSetting() const {
  if (!androidID.empty()) return androidID;
  const auto& a = BuildSettings::of(world()).ads;
  switch (configuration.adType) {
    case eAdsType::BANNER: return a.admobBannerUnitId;
    case eAdsType::INTERSTITIAL: return a.admobInterstitialUnitId;
    case eAdsType::VIDEO: return a.admobVideoUnitId;
  }
  return a.admobInterstitialUnitId;
}

std::string AdmobMethods::appIdSetting() const {
  return appID.empty() ? BuildSettings::of(world()).ads.admobAppId : appID;
}

void AdmobMethods::InitNetwork() {
  AdmobSdk* admob = sdk();
  if (!admob) return;
  id = unitIdSetting();
  admob->Initialize(appIdSetting());
  const AdRequest request;
  const AdPosition position = bannerGravity() == eBannerAdPosition::BOTTOM ? AdPosition::BOTTOM : AdPosition::TOP;
  switch (configuration.adType) {
    case eAdsType::BANNER:
      gated("InitNetwork Banner");
      // One banner view at a time: the old one goes before the new one is made.
      if (bannerView) {
        bannerView->Destroy();
        bannerView = nullptr;
      }
      bannerView = admob->CreateBannerView(id, AdSize::SMART_BANNER, position);
      bannerView->OnAdLoaded.subscribe(this, guarded(&AdmobMethods::HandleAdLoaded));
      bannerView->OnAdFailedToLoad.subscribe(this, guarded(&AdmobMethods::HandleAdFailedToLoad));
      bannerView->OnAdOpening.subscribe(this, guarded(&AdmobMethods::HandleAdOpened));
      bannerView->OnAdClosed.subscribe(this, guarded(&AdmobMethods::HandleAdClosed));
      bannerView->OnAdLeavingApplication.subscribe(this, guarded(&AdmobMethods::HandleAdLeftApplication));
      bannerView->LoadAd(request);
      bannerView->Show();
      break;
    case eAdsType::INTERSTITIAL:
      gated("InitNetwork Interstitial");
      createInterstitial();
      interstitialAd->LoadAd(request);
      break;
    case eAdsType::VIDEO:
      gated("InitNetwork Video");
      rewardBasedVideo = &admob->RewardBasedVideoInstance();
      // Added at every call and never taken off: the object is shared by the whole SDK.
      rewardBasedVideo->OnAdLoaded.subscribe(this, guarded(&AdmobMethods::HandleRewardBasedVideoLoaded));
      rewardBasedVideo->OnAdFailedToLoad.subscribe(this, guarded(&AdmobMethods::HandleRewardBasedVideoFailedToLoad));
      rewardBasedVideo->OnAdOpening.subscribe(this, guarded(&AdmobMethods::HandleRewardBasedVideoOpened));
      rewardBasedVideo->OnAdStarted.subscribe(this, guarded(&AdmobMethods::HandleRewardBasedVideoStarted));
      rewardBasedVideo->OnAdRewarded.subscribe(this, guarded(&AdmobMethods::HandleRewardBasedVideoRewarded));
      rewardBasedVideo->OnAdClosed.subscribe(this, guarded(&AdmobMethods::HandleRewardBasedVideoClosed));
      rewardBasedVideo->OnAdLeavingApplication.subscribe(this, guarded(&AdmobMethods::HandleRewardBasedVideoLeftApplication));
      rewardBasedVideo->LoadAd(request, id);
      break;
  }
}

void AdmobMethods::createInterstitial() {
  if (interstitialAd) {
    interstitialAd->Destroy();
    interstitialAd = nullptr;
  }
  interstitialAd = sdk()->CreateInterstitialAd(id);
  interstitialAd->OnAdLoaded.subscribe(this, guarded(&AdmobMethods::HandleInterstitialLoaded));
  interstitialAd->OnAdFailedToLoad.subscribe(this, guarded(&AdmobMethods::HandleInterstitialFailedToLoad));
  interstitialAd->OnAdOpening.subscribe(this, guarded(&AdmobMethods::HandleInterstitialOpened));
  interstitialAd->OnAdClosed.subscribe(this, guarded(&AdmobMethods::HandleInterstitialClosed));
  interstitialAd->OnAdLeavingApplication.subscribe(this, guarded(&AdmobMethods::HandleInterstitialLeftApplication));
}

void AdmobMethods::ShowAd() {
  switch (configuration.adType) {
    case eAdsType::BANNER:
      gated("ShowAd Banner");
      if (bannerView) bannerView->Show();
      break;
    case eAdsType::INTERSTITIAL:
      gated("ShowAd Interstitial");
      if (interstitialAd && interstitialAd->IsLoaded()) interstitialAd->Show();
      break;
    case eAdsType::VIDEO:
      gated("ShowAd Video");
      // The SDK is not asked whether one is loaded; it shows nothing if none is.
      if (rewardBasedVideo) rewardBasedVideo->Show();
      break;
  }
}

void AdmobMethods::HideAd() {
  switch (configuration.adType) {
    case eAdsType::BANNER:
      gated("HideAd Banner");
      if (bannerView) bannerView->Hide();
      break;
    case eAdsType::INTERSTITIAL: gated("HideAd Interstitial"); break;
    case eAdsType::VIDEO: gated("HideAd Video"); break;
  }
}

void AdmobMethods::onDestroy() {
  // The interstitial is this adapter's own; the banner view and the shared video stay with the SDK.
  alive_.reset();
  if (interstitialAd) interstitialAd->Destroy();
  interstitialAd = nullptr;
}

// ---- Banner events -------------------------------------------------------------------------------

void AdmobMethods::HandleAdLoaded() { plain("HandleAdLoaded event received."); }

void AdmobMethods::HandleAdFailedToLoad(const std::string& message) {
  gated("Banner Failed to load: " + message);
  if (AdsManager* manager = world().service<AdsManager>())
    manager->setBannerAdFailed(configuration.showThisAdAt, eAdsNetwork::ADMOB);
}

void AdmobMethods::HandleAdOpened() { plain("HandleAdOpened event received"); }

void AdmobMethods::HandleAdClosed() {}

void AdmobMethods::HandleAdLeftApplication() { gated("BannerAdLeftApplication event received."); }

// ---- Interstitial events -------------------------------------------------------------------------

void AdmobMethods::HandleInterstitialLoaded() {
  gated("InterstitialAdLoaded event received.");
  if (AdsManager* manager = world().service<AdsManager>())
    manager->setInterstitialAdReady(configuration.showThisAdAt, eAdsNetwork::ADMOB);
}

void AdmobMethods::HandleInterstitialFailedToLoad(const std::string& message) {
  gated("Interstitial Failed to load: " + message);
}

void AdmobMethods::HandleInterstitialOpened() { gated("InterstitialAdOpened event received."); }

void AdmobMethods::HandleInterstitialClosed() {
  gated("InterstitialAdClosed event received.");
  if (AdsManager* manager = world().service<AdsManager>()) manager->setFullScreenAdClosed();
  // A new interstitial for the same unit; the SDK is not initialised again.
  id = unitIdSetting();
  if (!sdk()) return;
  createInterstitial();
  interstitialAd->LoadAd(AdRequest{});
}

void AdmobMethods::HandleInterstitialLeftApplication() { gated("InterstitialAdLeftApplication event received."); }

// ---- Rewarded video events -----------------------------------------------------------------------

void AdmobMethods::HandleRewardBasedVideoLoaded() {
  plain("HandleRewardBasedVideoLoaded event received.");
  if (AdsManager* manager = world().service<AdsManager>())
    manager->setInterstitialAdReady(configuration.showThisAdAt, eAdsNetwork::ADMOB);
}

void AdmobMethods::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
  plain("HandleRewardBasedVideoFailedToLoad event received with message: " + message);
}

void AdmobMethods::HandleRewardBasedVideoOpened() { plain("HandleRewardBasedVideoOpened event received"); }

void AdmobMethods::HandleRewardBasedVideoStarted() { plain("HandleRewardBasedVideoStarted event received"); }

void AdmobMethods::HandleRewardBasedVideoRewarded(const Reward& reward) {
  plain("HandleRewardBasedVideoRewarded event received for " + amountText(reward.amount) + " " + reward.type);
  RewardUser();
}

void AdmobMethods::HandleRewardBasedVideoClosed() {
  plain("HandleRewardBasedVideoClosed event received");
  if (AdsManager* manager = world().service<AdsManager>()) manager->setFullScreenAdClosed();
  if (rewardBasedVideo) rewardBasedVideo->LoadAd(AdRequest{}, id);
}

void AdmobMethods::HandleRewardBasedVideoLeftApplication() { plain("HandleRewardBasedVideoLeftApplication event received"); }

void AdmobMethods::RewardUser() {
  if (AdsManager* manager = world().service<AdsManager>())
    manager->onRewardedVideoCompleted();
  else
    engine::Log::error(std::string(AD_TAG) + "a watched video found no live AdsManager to reward");
}

}  // namespace game
