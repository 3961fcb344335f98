/*
 * Decides which advert runs and when, while the adapters in its two lists do the loading and
 * showing. Start-up sorts the lists by priority, then sets up one banner and all full-screen
 * entries unless ads-free mode is on. A request for a game state goes through the spacing check to
 * the first matching entry that is ready. Adapters report back by game state and network: a load
 * makes an entry ready, a failed banner hands over to the next one, and a closed advert restarts
 * the gap.
 */
#include "game/ads/AdsManager.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include "engine/base/Log.h"
#include "engine/resources/StoredSettings.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "game/ads/BaseAdNetwork.h"
#include "game/core/BuildSettings.h"
#include "game/core/ManagerInstance.h"
#include "game/core/SettingKeys.h"

namespace game {

namespace {

using Instance = ManagerInstance<AdsManager>;

// The enumeration's own value name, for the request lines; a number outside it as the number.
std::string gameStateValueName(eGameStates state) {
  for (const auto& [name, value] : engine::EnumNames<eGameStates>::values)
    if (static_cast<int>(state) == value) return name;
  return std::to_string(static_cast<int>(state));
}

std::string entryName(const BaseAdNetwork& ad) {
  return std::string(AdsManager::getAdNetworkName(ad.getAdNetworkInfo())) + " " +
         std::string(AdsManager::getAdTypeName(ad.configuration.adType));
}

// Gives null when no live entry has the network, which is also the case for an empty list, so
// callers must check.
BaseAdNetwork* firstOfNetwork(const AdsManager::AdList& list, eAdsNetwork network) {
  for (const auto& entry : list)
    if (BaseAdNetwork* ad = entry.get(); ad && ad->getAdNetworkInfo() == network) return ad;
  return nullptr;
}

}  // namespace

// These names are the keys used in layouts. checkAdEntries looks up both lists by the same
// strings, so a renamed list has to be changed there as well.
void AdsManager::describe(engine::Describe<AdsManager>& d) {
  d.field("showDebugLogs", &AdsManager::showDebugLogs);
  d.field("bannerAdPosition", &AdsManager::bannerAdPosition);
  d.field("androidBannerAds", &AdsManager::androidBannerAds);
  d.field("androidInterstitialAds", &AdsManager::androidInterstitialAds);
  d.operation("ShowGameStateAd", &AdsManager::showGameStateAdOperation);
}

// ---- The world's manager ------------------------------------------------------------------------

AdvertsForThisRun AdsManager::forThisRun(const engine::World& world) {
  // Without the service the defaults apply, so callers need no check of their own.
  if (const AdvertsForThisRun* run = world.service<AdvertsForThisRun>()) return *run;
  return {};
}

void AdsManager::logDebug(const engine::World& world, std::string_view message) {
  if (const AdsManager* m = world.service<AdsManager>()) m->logDebug(message);
}

// ---- Start-up -----------------------------------------------------------------------------------

void AdsManager::awake() {
  // The run's flag can only switch the log on; it can't silence a manager whose own field asks for
  // it.
  const bool debug = showDebugLogs || forThisRun(world()).debugLogs;
  if (Instance::claim(*this)) {
    debugLogs_ = debug;
    return;
  }
  // A later copy on its way out sets the gate all the same: that of the manager it leaves in place.
  if (AdsManager* kept = world().service<AdsManager>(); kept && kept != this) kept->debugLogs_ = debug;
}

void AdsManager::start() {
  if (!Instance::isRegistered(*this)) return;  // a later copy on its way out
  bannerAdGravity_ = bannerAdPosition;
  debugLogs_ = showDebugLogs || forThisRun(world()).debugLogs;
  const BuildSettings::Ads& ads = BuildSettings::of(world()).ads;
  spacing_ = {ads.fullScreenAdFirstAfterSeconds, ads.fullScreenAdGapSeconds};
  startedAt_ = world().time();
  // -1 stands for "none shown yet", since 0 is a valid time. tooSoon() and setFullScreenAdClosed()
  // both test for it.
  lastShownAt_ = -1;
  // The order of these three calls matters: initAdNetworks() takes the front banner, so the list
  // must be sorted by then, and it does nothing in ads-free mode, so that must be known too.
  sortAdPriorities();
  checkIsAdsFreeEnabled();
  initAdNetworks();
}

void AdsManager::sortAdPriorities() {
  for (AdList* list : {&androidBannerAds, &androidInterstitialAds}) {
    // An empty place (an adapter gone before start-up) would only be skipped later.
    const size_t gone = std::erase_if(*list, [](const engine::Ref<BaseAdNetwork>& e) { return !e; });
    if (gone > 0) logErrorDebug("Left out " + std::to_string(gone) + " empty ad network entries");
    // Stable: entries of equal priority keep their configured order.
    std::stable_sort(list->begin(), list->end(), [](const auto& a, const auto& b) {
      // The lowest number comes first: priorities 2, 0, 1 end up as 0, 1, 2. Both sides are
      // dereferenced unchecked, which works only because the empty entries were erased above.
      return a->configuration.adPriority < b->configuration.adPriority;
    });
  }
}

void AdsManager::checkIsAdsFreeEnabled() {
  engine::World* world = settingsWorld();
  const int stored = world ? world->settings().get(keys::ADS_FREE) : 0;
  // Only a stored 1 counts; a missing setting or another value leaves adverts on. The run's own
  // flag is used here without being written to the store.
  isAdsFreeEnabled_ = stored == 1 || forThisRun(this->world()).adsFree;
  if (isAdsFreeEnabled_) logDebug("IsAdsFree Enabled!");
}

engine::World* AdsManager::settingsWorld() const { return &world(); }

void AdsManager::initAdNetworks() {
  if (isAdsFreeEnabled_) return;
  logDebug("Initializing Ads!");
  // Only the first banner runs; the others wait as fall-backs.
  if (!androidBannerAds.empty()) {
    if (BaseAdNetwork* first = androidBannerAds.front().get()) {
      first->initNetwork();
      activeBannerAd_ = first->getAdNetworkInfo();
    }
  }
  // Unlike banners, all full-screen entries are set up at once: each may serve a different game
  // state, and one can be shown only after its load has been reported through
  // setInterstitialAdReady().
  for (const auto& entry : androidInterstitialAds) {
    BaseAdNetwork* ad = entry.get();
    if (!ad) continue;
    logDebug("Initializing Interstitial Ads of " + std::string(getAdNetworkName(ad->getAdNetworkInfo())));
    ad->initNetwork();
  }
}

// ---- Full-screen adverts ------------------------------------------------------------------------

void AdsManager::showGameStateAd(eGameStates gameState) {
  logDebug("ShowGameStateAd called for State = " + gameStateValueName(gameState));
  // The states are recorded before any check, so they change even when the request is then dropped
  // or adverts are off.
  lastGameState_ = gameState_;
  gameState_ = gameState;
  showAds();
}

// The number is cast unchecked. One that no entry names in showThisAdAt matches nothing and ends
// in the "not ready" log line.
void AdsManager::showGameStateAdOperation(int gameState) {
  showGameStateAd(static_cast<eGameStates>(gameState));
}

void AdsManager::showAds() { showInterstitialAd(); }

// Fills `why` only when it returns true. With a firstAfter of 60 and a start at 10, a request at
// 45 is refused as "35 s after start", and one at exactly 70 passes, since the comparison is
// strict. The texts drop fractions, so 59.9 reads as "59 s".
bool AdsManager::tooSoon(std::string& why) const {
  const double now = world().time();
  auto seconds = [](double s) { return std::to_string(static_cast<long long>(s)) + " s"; };
  if (now - startedAt_ < spacing_.firstAfter) {
    why = seconds(now - startedAt_) + " after start, none before " + seconds(spacing_.firstAfter);
    return true;
  }
  if (lastShownAt_ >= 0 && now - lastShownAt_ < spacing_.gap) {
    why = seconds(now - lastShownAt_) + " after the last one, " + seconds(spacing_.gap) + " apart";
    return true;
  }
  return false;
}

void AdsManager::showInterstitialAd() {
  if (isAdsFreeEnabled_) return;
  logDebug("ShowInterstitialAd called for State = " + gameStateValueName(gameState_));
  // Adverts must not come at every turn of a child's play: one per gap at most. Written
  // whatever the debug flag says, as a dropped request is a decision worth finding in a log.
  if (std::string why; tooSoon(why)) {
    engine::Log::info("AdsManagerX >> full-screen advert for State = " + gameStateValueName(gameState_) +
                      " dropped: " + why);
    return;
  }
  for (const auto& entry : androidInterstitialAds) {
    BaseAdNetwork* ad = entry.get();
    // The list is in priority order, so the first match is the preferred advert, and one that
    // isn't ready gives way to a later entry for the same state.
    if (!ad || ad->configuration.showThisAdAt != gameState_ || !ad->configuration.adReady()) continue;
    ad->showAd();
    // The gap starts at the request to show, so it holds even if no closing is ever reported;
    // setFullScreenAdClosed() moves it later.
    lastShownAt_ = world().time();
    ++fullScreenShown_;
    logDebug("ShowInterstitialAd " + entryName(*ad) +
             " showing for State = " + std::string(getGameStateName(gameState_)));
    // Cleared whether or not the SDK showed anything: only a fresh load makes it ready again.
    ad->configuration.setAdReady(false);
    return;
  }
  logDebug("ShowInterstitialAd Ad not ready for State = " + gameStateValueName(gameState_));
}

// Adapters call this after a load. It stops at the first entry with this state and network, so
// each pair should occur once in the list; a report that matches nothing is ignored.
void AdsManager::setInterstitialAdReady(eGameStates gameState, eAdsNetwork adNetwork) {
  for (const auto& entry : androidInterstitialAds) {
    BaseAdNetwork* ad = entry.get();
    if (!ad || ad->configuration.showThisAdAt != gameState || ad->getAdNetworkInfo() != adNetwork) continue;
    logDebug("InterstitialAdReady of " + entryName(*ad) +
             " for State = " + std::string(getGameStateName(ad->configuration.showThisAdAt)));
    ad->configuration.setAdReady(true);
    return;
  }
}

// Shown at 100 and closed at 130 with a gap of 60, the next advert may come from 190 on, not from
// 160. A closing before any advert was counted must not start a gap, hence the check.
void AdsManager::setFullScreenAdClosed() {
  // The time an advert stood on the screen is no play: the gap counts from here.
  if (lastShownAt_ >= 0) lastShownAt_ = world().time();
}

// ---- Banners --------------------------------------------------------------------------------------

void AdsManager::setBannerAdFailed(eGameStates gameState, eAdsNetwork adNetwork) {
  AdList& list = androidBannerAds;
  for (size_t i = 0; i < list.size(); ++i) {
    BaseAdNetwork* ad = list[i].get();
    if (!ad || ad->configuration.showThisAdAt != gameState || ad->getAdNetworkInfo() != adNetwork) continue;
    logDebug("BannerAdFailed of " + entryName(*ad) +
             " for State = " + std::string(getGameStateName(gameState)));
    // The search for a successor begins after the failed entry and never wraps round. With banners
    // A, B and C, a failure of A starts B and a failure of B starts C; when C fails, nothing more
    // is started and the active network stays as it was.
    ad->configuration.setAdFailedToLoad(true);
    // The next live entry takes over whatever state it names; past the last one, no banner.
    for (size_t j = i + 1; j < list.size(); ++j)
      if (BaseAdNetwork* next = list[j].get()) {
        next->initNetwork();
        activeBannerAd_ = next->getAdNetworkInfo();
        break;
      }
    return;
  }
}

void AdsManager::showBannerAd() {
  if (isAdsFreeEnabled_) return;
  logDebug("ShowBannerAd called for Ad Network = " + std::string(getAdNetworkName(activeBannerAd_)));
  // Hiding comes first, so the adapter gets a hide before each show, even when its banner is
  // already up.
  hideBannerAd();
  BaseAdNetwork* ad = firstOfNetwork(androidBannerAds, activeBannerAd_);
  if (!ad) return;
  ad->showAd();
  logDebug("ShowBannerAd Showing" + entryName(*ad));
}

// Has no ads-free check, unlike showBannerAd(): setAdsFreeModeEnabled() sets the flag first and
// then relies on this call to take the banner down.
void AdsManager::hideBannerAd() {
  logDebug("HideBannerAd called for Ad Network = " + std::string(getAdNetworkName(activeBannerAd_)));
  BaseAdNetwork* ad = firstOfNetwork(androidBannerAds, activeBannerAd_);
  if (!ad) return;
  ad->hideAd();
  logDebug("HideBannerAd hidding" + entryName(*ad));
}

// ---- Ads-free mode --------------------------------------------------------------------------------

void AdsManager::setAdsFreeModeEnabled() {
  if (isAdsFreeEnabled_) return;
  // From here on both show methods return at once, so a full-screen advert that is already loaded
  // stays unused.
  isAdsFreeEnabled_ = true;
  hideBannerAd();
  if (engine::World* world = settingsWorld()) {
    engine::StoredSettings& settings = world->settings();
    // The value must stay 1, as checkIsAdsFreeEnabled() compares with exactly that at the next
    // start.
    settings.set(keys::ADS_FREE, 1);
    // A store without a file lives in memory only: there is nothing to write.
    if (!settings.file().empty()) settings.save();
  }
  logDebug("IsAdsFree Enabled!");
}

// ---- Names and log --------------------------------------------------------------------------------

std::string_view AdsManager::getAdNetworkName(eAdsNetwork network) {
  switch (network) {
    case eAdsNetwork::ADMOB: return "AdMob";
    case eAdsNetwork::CHARTBOOST: return "Chartboost";
    case eAdsNetwork::HEYZAP: return "HeyZap";
    case eAdsNetwork::APPLOVIN: return "Applovin";
    case eAdsNetwork::REVMOB: return "Revmob";
    case eAdsNetwork::CORVANADS: return "CorvanAds";
    case eAdsNetwork::FACEBOOK: return "Facebook";
    default: return "Dummy";
  }
}

std::string_view AdsManager::getAdTypeName(eAdsType type) {
  switch (type) {
    case eAdsType::BANNER: return "Banner Ad";
    case eAdsType::INTERSTITIAL: return "Interstitial Ad";
    case eAdsType::VIDEO: return "Video Ad";
    default: return "Dummy";
  }
}

// Readable names for the log; gameStateValueName() gives the enumeration's spelling instead.
// MAINMENU is "Main Menu" here and "MAINMENU" there, while NONE is "Dummy" here and "NONE" there.
std::string_view AdsManager::getGameStateName(eGameStates state) {
  switch (state) {
    case eGameStates::MAINMENU: return "Main Menu";
    case eGameStates::GAMEPLAY: return "Game Play";
    case eGameStates::GAMEOVER: return "Game Over";
    case eGameStates::INCENTIVE: return "Incentive";
    default: return "Dummy";
  }
}

// Tests the flag on every call, so a later copy that changes it in awake() takes effect at once.
// The text is built by the caller even when nothing is logged.
void AdsManager::logDebug(std::string_view message) const {
  if (debugLogs_) engine::Log::info("AdsManagerX >> " + std::string(message));
}

void AdsManager::logErrorDebug(std::string_view message) const {
  if (debugLogs_) engine::Log::error("AdsManagerX >> " + std::string(message));
}

void AdsManager::logMessage(std::string_view) {}

}  // namespace game
