#pragma once
// The game's own ad mediation. Screens only say which point of the game was reached
// (ShowGameStateAd); the manager shows the first ready full-screen advert configured for that
// state, keeps one banner going with fall-back to the next entry when one fails, and honours
// an ads-free mode kept in the stored settings. Adapters report loads and failures back here.
//
// The state is class-level, as the adapters and screens reach it without a manager at hand;
// its lists are the registered manager's own configured lists, so sorting them at start-up
// orders the layout's lists too.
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

namespace engine {
template <class T>
class Describe;
}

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

  // ---- Class-level state ------------------------------------------------------------------
  // The registered manager's lists; empty lists while there is no manager.
  static AdList& bannerAds();
  static AdList& interstitialAds();
  static inline eBannerAdPosition bannerAdGravity = eBannerAdPosition::TOP;  // read by AdMob
  static inline bool isdebugEnabled = false;

  static eGameStates gameState() { return gameState_; }
  static eGameStates lastGameState() { return lastGameState_; }
  static eAdsNetwork activeBannerAd() { return activeBannerAd_; }
  static bool IsAdsFree() { return isAdsFreeEnabled_; }
  // For this run only; SetAdsFreeModeEnabled is the lasting switch.
  static void SetIsAdsFree(bool on) { isAdsFreeEnabled_ = on; }
  static bool IsSuperCrossPromo() { return isSuperCrossPromoEnabled_; }
  static void SetIsSuperCrossPromo(bool on) { isSuperCrossPromoEnabled_ = on; }

  // The old door: the active world's AdsManager. New code asks its own world
  // (world.service<AdsManager>()); this goes once its last callers move: the class-level advert calls.
  static AdsManager* instance();

  // ---- Requests -----------------------------------------------------------------------------
  // The screens' one entry point: records the state and shows its first ready advert.
  static void ShowGameStateAd(eGameStates gameState);
  // From an adapter: its full-screen advert has loaded. The entry is found by state and network.
  static void SetInterstitialAdReady(eGameStates gameState, eAdsNetwork adNetwork);
  // From an adapter: its full-screen advert was closed; the gap to the next one starts now.
  static void SetFullScreenAdClosed();
  // From an adapter: its banner failed; the next banner entry takes over.
  static void SetBannerAdFailed(eGameStates gameState, eAdsNetwork adNetwork);
  static void ShowBannerAd();
  static void HideBannerAd();
  // Ads-free for good: stored as 1 under "AdsManager_IsAdsFree".
  static void SetAdsFreeModeEnabled();
  static void CheckIsAdsFreeEnabled();

  static std::string_view GetAdNetworkName(eAdsNetwork network);
  static std::string_view GetAdTypeName(eAdsType type);
  static std::string_view GetGameStateName(eGameStates state);

  // "AdsManagerX >> " and the message, when isdebugEnabled.
  static void LogDebug(std::string_view message);

  // The adapters' reward hook; the game grants no reward (it only counts, for the log's tests).
  void onRewardedVideoCompleted() { ++rewardedVideosCompleted_; }
  int rewardedVideosCompleted() const { return rewardedVideosCompleted_; }
  // The run's choices for the world: its AdvertsForThisRun service (the app sets one on every
  // world it starts), else the old door's below.
  static AdvertsForThisRun forThisRun(const engine::World& world);
  // The old door, for worlds without the service (the tests): the run's choices for all of them.
  static void SetAdsFreeForThisRun(bool on) { adsFreeForThisRun_ = on; }
  static void SetDebugLogsForThisRun(bool on) { debugLogsForThisRun_ = on; }

  // How far apart full-screen adverts come, in seconds of game time: none in the first
  // `firstAfter` seconds after the manager starts, and `gap` of play at least between two,
  // counted from the last one's close (from its showing while no close is reported). A request
  // inside either is logged and dropped. From the build settings at start-up.
  struct Spacing {
    double firstAfter;
    double gap;
  };
  static Spacing spacing() { return spacing_; }
  static void setSpacing(Spacing s) { spacing_ = s; }
  // Full-screen adverts shown this run (by the manager: ShowAd called on an entry).
  static int fullScreenShown() { return fullScreenShown_; }

  static constexpr const char* ADS_FREE_KEY = "AdsManager_IsAdsFree";

  static void describe(engine::Describe<AdsManager>& d);

 protected:
  void awake() override;
  void start() override;

 private:
  static void ShowAds();
  static void ShowInterstitialAd();
  static void LogErrorDebug(std::string_view message);
  // The manager's quiet log line: it writes nothing, whatever the debug flag says. Kept so that
  // a line can be routed here to silence it without touching its caller.
  static void LogMessage(std::string_view message);
  void SortAdPriorities();
  void InitAdNetworks();

  // Layout operations: the requests above, bindable to buttons.
  void showGameStateAdOperation(int gameState);
  void showBannerAdOperation() { ShowBannerAd(); }
  void hideBannerAdOperation() { HideBannerAd(); }
  void setAdsFreeModeEnabledOperation() { SetAdsFreeModeEnabled(); }

  // Back to the initial values when a manager registers afresh (a new run or a new world).
  static void resetClassState();

  static inline engine::Ref<AdsManager> owner_;  // the manager whose lists are the class lists
  static inline eGameStates gameState_ = eGameStates::NONE;
  static inline eGameStates lastGameState_ = eGameStates::NONE;
  static inline eAdsNetwork activeBannerAd_ = eAdsNetwork::NONE;
  static inline bool isAdsFreeEnabled_ = false;
  static inline bool isSuperCrossPromoEnabled_ = false;
  static inline bool adsFreeForThisRun_ = false;  // survives resetClassState: it is the run's
  static inline bool debugLogsForThisRun_ = false;  // the same
  static inline Spacing spacing_{0, 0};
  static inline double startedAt_ = 0;       // game time of the manager's start
  static inline double lastShownAt_ = -1;    // game time the last full-screen advert was shown or closed; -1: none
  static inline int fullScreenShown_ = 0;
  // Whether a full-screen advert may come now; if not, the line saying why.
  static bool tooSoon(std::string& why);
  int rewardedVideosCompleted_ = 0;
};

}  // namespace game
