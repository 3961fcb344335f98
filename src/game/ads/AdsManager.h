#pragma once
// The game's own ad mediation. Screens only say which point of the game was reached
// (ShowGameStateAd); the manager shows the first ready full-screen advert configured for that
// state, keeps one banner going with fall-back to the next entry when one fails, and honours
// an ads-free mode kept in the stored settings. Adapters report loads and failures back here.
//
// The state is the manager's own: one manager a world (its service, world.service<AdsManager>()),
// which the screens and the adapters find through their world. Its lists are the configured
// lists, sorted at start-up.
//
// Attaching adapters: the layout puts the adapter components on objects of the manager's own
// tree (children of the manager object, which survives scene loads with it) and names them by
// path in androidBannerAds and androidInterstitialAds. The entries are weak references, so an
// adapter that is gone is skipped instead of being called.

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Component.h"
#include "game/ads/AdsEnums.h"
#include "game/core/SettingKeys.h"

namespace engine {
template <class T>
class Describe;
class World;
}  // namespace engine

namespace game {

class BaseAdNetwork;

// What the app says for this run, a service of the world it starts: ads-free whatever is stored
// (a parent's demo: --no-ads; nothing is written), and the advert debug log on whatever the
// scene says (--ad-log). The app sets it again on every world it starts, so a restarted world
// keeps the run's choice.
struct AdvertsForThisRun {
  bool adsFree = false;
  bool debugLogs = false;
};

class AdsManager : public engine::Component {
 public:
  using AdList = std::vector<engine::Ref<BaseAdNetwork>>;

  // ---- Layout settings of this manager ---------------------------------------------------
  bool showDebugLogs = false;
  eBannerAdPosition bannerAdPosition = eBannerAdPosition::TOP;
  AdList androidBannerAds;
  AdList androidInterstitialAds;  // interstitials and rewarded videos alike

  // ---- The run's state, kept by the manager ---------------------------------------------------
  // The screens and adapters reach it through their world: world.service<AdsManager>().
  eBannerAdPosition bannerAdGravity() const { return bannerAdGravity_; }  // read by AdMob
  // Whether the advert debug log is written ("AdsManagerX >> " lines).
  bool debugLogs() const { return debugLogs_; }
  void setDebugLogs(bool on) { debugLogs_ = on; }

  eGameStates gameState() const { return gameState_; }
  eGameStates lastGameState() const { return lastGameState_; }
  eAdsNetwork activeBannerAd() const { return activeBannerAd_; }
  bool isAdsFree() const { return isAdsFreeEnabled_; }
  // For this run only; setAdsFreeModeEnabled is the lasting switch.
  void setIsAdsFree(bool on) { isAdsFreeEnabled_ = on; }
  bool isSuperCrossPromo() const { return isSuperCrossPromoEnabled_; }
  void setIsSuperCrossPromo(bool on) { isSuperCrossPromoEnabled_ = on; }

  // ---- Requests -----------------------------------------------------------------------------
  // The screens' one entry point: records the state and shows its first ready advert.
  void showGameStateAd(eGameStates gameState);
  // From an adapter: its full-screen advert has loaded. The entry is found by state and network.
  void setInterstitialAdReady(eGameStates gameState, eAdsNetwork adNetwork);
  // From an adapter: its full-screen advert was closed; the gap to the next one starts now.
  void setFullScreenAdClosed();
  // From an adapter: its banner failed; the next banner entry takes over.
  void setBannerAdFailed(eGameStates gameState, eAdsNetwork adNetwork);
  void showBannerAd();
  void hideBannerAd();
  // Ads-free for good: stored as 1 under "AdsManager_IsAdsFree".
  void setAdsFreeModeEnabled();
  void checkIsAdsFreeEnabled();

  // "AdsManagerX >> " and the message, when the debug log is on.
  void logDebug(std::string_view message) const;
  // The same through the world's manager, for the adapters: nothing without a manager.
  static void logDebug(const engine::World& world, std::string_view message);

  static std::string_view getAdNetworkName(eAdsNetwork network);
  static std::string_view getAdTypeName(eAdsType type);
  static std::string_view getGameStateName(eGameStates state);

  // The adapters' reward hook; the game grants no reward (it only counts, for the log's tests).
  void onRewardedVideoCompleted() { ++rewardedVideosCompleted_; }
  int rewardedVideosCompleted() const { return rewardedVideosCompleted_; }
  // The run's choices for the world: its AdvertsForThisRun service (the app sets one on every
  // world it starts), else neither (adverts, and no debug log unless the layout asks).
  static AdvertsForThisRun forThisRun(const engine::World& world);

  // How far apart full-screen adverts come, in seconds of game time: none in the first
  // `firstAfter` seconds after the manager starts, and `gap` of play at least between two,
  // counted from the last one's close (from its showing while no close is reported). A request
  // inside either is logged and dropped. From the build settings at start-up.
  struct Spacing {
    double firstAfter;
    double gap;
  };
  Spacing spacing() const { return spacing_; }
  void setSpacing(Spacing s) { spacing_ = s; }
  // Full-screen adverts shown this run (by the manager: ShowAd called on an entry).
  int fullScreenShown() const { return fullScreenShown_; }

  // The stored ads-free mode's key, as the settings table declares it.
  static constexpr const char* ADS_FREE_KEY = keys::ADS_FREE.key;

  static void describe(engine::Describe<AdsManager>& d);

 protected:
  void awake() override;
  void start() override;

 private:
  void showAds();
  void showInterstitialAd();
  void logErrorDebug(std::string_view message) const;
  // The manager's quiet log line: it writes nothing, whatever the debug flag says. Kept so that
  // a line can be routed here to silence it without touching its caller.
  static void logMessage(std::string_view message);
  void sortAdPriorities();
  void initAdNetworks();
  // The world whose stored settings hold the lasting ads-free switch: the manager's own.
  engine::World* settingsWorld() const;

  // The layout operation: the request above, bindable to a button.
  void showGameStateAdOperation(int gameState);

  // Whether a full-screen advert may come now; if not, the line saying why.
  bool tooSoon(std::string& why) const;

  // A manager's state starts afresh with the manager: each world has its own, and a world's
  // manager survives its scene loads.
  eBannerAdPosition bannerAdGravity_ = eBannerAdPosition::TOP;
  bool debugLogs_ = false;
  eGameStates gameState_ = eGameStates::NONE;
  eGameStates lastGameState_ = eGameStates::NONE;
  eAdsNetwork activeBannerAd_ = eAdsNetwork::NONE;
  bool isAdsFreeEnabled_ = false;
  bool isSuperCrossPromoEnabled_ = false;
  Spacing spacing_{0, 0};
  double startedAt_ = 0;     // game time of the manager's start
  double lastShownAt_ = -1;  // game time the last full-screen advert was shown or closed; -1: none
  int fullScreenShown_ = 0;
  int rewardedVideosCompleted_ = 0;
};

}  // namespace game
