// The ad mediation: one manager, adapter lists sorted by priority, the first ready advert of the
// requested state, banner fall-back, ads-free mode from the stored settings, and the debug log.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resources/StoredSettings.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "game/ads/AdsComponents.h"
#include "game/ads/AdsManager.h"
#include "game/ads/BaseAdNetwork.h"

using namespace engine;
using namespace game;

namespace {

// Length of one step of world time. The timing tests choose request times whose margins to a
// limit, at least 0.1 s, are wider than this step.
constexpr float FRAME = 1.0f / 60.0f;
// Every line the manager logs starts with this text, including those it writes for an adapter, so
// expected lines are built with it.
const std::string P = "AdsManagerX >> ";

// Stands in for a network SDK: counts what the manager asks of it.
class TestAdNetwork : public BaseAdNetwork {
 public:
  // Settable for each adapter, so one class plays either network; the manager learns it through
  // getAdNetworkInfo().
  eAdsNetwork network = eAdsNetwork::ADMOB;
  int inits = 0, shows = 0, hides = 0;
  // Only counts. Nothing is loaded and no answer comes back, so an adapter becomes ready only when
  // a test sets the flag or calls setInterstitialAdReady().
  void initNetwork() override { ++inits; }
  void showAd() override { ++shows; }
  void hideAd() override { ++hides; }
  eAdsNetwork getAdNetworkInfo() const override { return network; }
  bool ready() const { return configuration.adReady(); }
  static void describe(Describe<TestAdNetwork>& d) {
    // Inheriting the description brings in the base's fields, so a layout can fill in
    // "configuration" beside this class's own "network".
    d.inherit<BaseAdNetwork>();
    d.field("network", &TestAdNetwork::network);
  }
};

// The services keep a plain pointer, so the settings must outlive the world built from them.
Services withSettings(StoredSettings& s) {
  Services services;
  services.settings = &s;
  return services;
}

// A world with one manager; adapters are children of the manager's object.
struct Rig {
  // Declared first, so it is in place before the world is built and goes only after the world has
  // been torn down.
  LogCapture quiet;  // keeps start-up lines off the console; tests read their own capture
  // Must stay above world: members are built in this order and destroyed in reverse, so the world
  // never holds a pointer to settings that are gone.
  StoredSettings settings;
  World world;
  // Owned by its game object in the world. It dangles once that object is destroyed, as the layout
  // test does on purpose.
  AdsManager* manager;

  // Tests that do not check what is written to disk leave the path empty. The manager exists after
  // this but has not started: adapters and stored values go in before start().
  explicit Rig(std::filesystem::path settingsFile = {})
      : settings(std::move(settingsFile)), world(WorldConfig{}, withSettings(settings)) {
    registerAdsComponents();
    // Makes the test adapter known by name, which the layout test needs for its "type" entries.
    // The registry is global, so each Rig repeats this.
    Registry::global().add<TestAdNetwork>("TestAdNetwork");
    manager = &world.createObject("Ads").addComponent<AdsManager>();
  }
  // Puts the adapter on a child object of the manager's and appends it to the list. Appending does
  // not sort; the manager does that at start-up, so entries added later than start() would keep
  // their place at the end.
  TestAdNetwork& add(AdsManager::AdList& list, eAdsNetwork network, eGameStates state, eAdsType type,
                     int priority = 0, std::string name = "ad") {
    auto& ad = world.createObject(std::move(name), &manager->gameObject()).addComponent<TestAdNetwork>();
    ad.network = network;
    ad.configuration.showThisAdAt = state;
    ad.configuration.adType = type;
    ad.configuration.adPriority = priority;
    // The list holds a reference, not ownership: it turns empty when the adapter's object is
    // destroyed, which names() and the gone-adapter test rely on.
    list.push_back(ad.refAs<BaseAdNetwork>());
    return ad;
  }
  // Priority stays 0 for entries made here and by fullScreen(), so sorting leaves them in the
  // order they were added and tests can speak of the first and the next.
  TestAdNetwork& banner(eAdsNetwork network, eGameStates state = eGameStates::MAINMENU) {
    return add(manager->androidBannerAds, network, state, eAdsType::BANNER);
  }
  // Videos go into the same list as interstitials; the type is a field of the configuration, not a
  // separate list.
  TestAdNetwork& fullScreen(eAdsNetwork network, eGameStates state, eAdsType type = eAdsType::INTERSTITIAL) {
    return add(manager->androidInterstitialAds, network, state, type);
  }
  // Adverts as soon as asked for, unless a test gives the spacing.
  void start(bool debug = true, AdsManager::Spacing spacing = {0, 0}) {
    // Set before the frame because the manager takes its debug gate from this field as it starts.
    manager->showDebugLogs = debug;
    // This frame runs the manager's start-up: it reads the stored ads-free value, sorts the lists
    // and sets up the adapters, so all of these must be in place by now.
    world.frame(FRAME);
    manager->setSpacing(spacing);
  }
};

std::vector<std::string> names(const AdsManager::AdList& list) {
  std::vector<std::string> out;
  // An entry whose adapter has been destroyed is null, and asking it for its object would be a
  // null access.
  for (const auto& e : list) out.push_back(e ? e->gameObject().name() : "<gone>");
  return out;
}

std::vector<std::string> prefixed(std::vector<std::string> lines) {
  for (auto& l : lines) l = P + l;
  return lines;
}

}  // namespace

TEST(AdsManagerTest, LaterCopyDestroysItsOwnObjectAndTheFirstStaysWithItsState) {
  Rig rig;
  rig.start();
  // Moves the state away from its initial NONE; otherwise a later copy resetting it would go
  // unnoticed.
  rig.manager->showGameStateAd(eGameStates::GAMEOVER);

  GameObject& later = rig.world.createObject("Ads (2)");
  later.addComponent<AdsManager>();
  // The copy's object is gone from the world after this frame, so the lookup below finds nothing.
  rig.world.frame(FRAME);

  EXPECT_EQ(rig.world.findByName("Ads (2)"), nullptr);
  EXPECT_EQ(rig.world.service<AdsManager>(), rig.manager);
  EXPECT_TRUE(rig.world.survivesSceneLoads(rig.manager->gameObject()));
  EXPECT_EQ(rig.world.service<AdsManager>()->gameState(), eGameStates::GAMEOVER)
      << "the later copy must not reset the run's state";
  // Compares addresses, not contents: the service must hand out the very lists the first manager
  // was configured with.
  EXPECT_EQ(&rig.world.service<AdsManager>()->androidInterstitialAds, &rig.manager->androidInterstitialAds);
}

// A later copy (the game scene loaded again) sets the debug log's gate as it goes, from its own
// layout and the run: the manager it leaves in place logs, or not, as the copy says.
TEST(AdsManagerTest, LaterCopySetsTheDebugGateOfTheManagerItLeaves) {
  for (const bool runLog : {false, true}) {
    SCOPED_TRACE(runLog ? "the run asks for the log" : "the run does not");
    Rig rig;
    // Provided before start(), so the run's choice is there for the first manager as well as for
    // the copy.
    if (runLog) rig.world.provide(std::make_shared<AdvertsForThisRun>(AdvertsForThisRun{.debugLogs = true}));
    rig.start(true);
    ASSERT_TRUE(rig.manager->debugLogs());
    rig.world.createObject("Ads (2)").addComponent<AdsManager>();  // its layout leaves the log off
    rig.world.frame(FRAME);
    // The first manager had its log on from its own layout. The copy's layout says off, so the log
    // stays on only if the run asks for it: false gives false, true gives true.
    EXPECT_EQ(rig.manager->debugLogs(), runLog);
    LogCapture log;
    rig.manager->showGameStateAd(eGameStates::MAINMENU);
    EXPECT_EQ(log.contains(P + "ShowGameStateAd called for State = MAINMENU"), runLog);
  }
}

// Each world keeps its own manager and its state: two at once do not meet.
TEST(AdsManagerTest, TwoWorldsKeepTheirOwnAdvertState) {
  Rig first;
  auto& firstAd = first.fullScreen(eAdsNetwork::ADMOB, eGameStates::MAINMENU);
  first.start();
  Rig second;
  auto& secondAd = second.fullScreen(eAdsNetwork::ADMOB, eGameStates::MAINMENU);
  // Debug flag and spacing differ from the first world's on purpose, so the two managers share
  // neither state nor settings.
  second.start(false, {0, 30});
  firstAd.configuration.setAdReady(true);
  secondAd.configuration.setAdReady(true);

  // No entry names GAMEOVER, so this request shows nothing; only the MAINMENU one below counts
  // towards fullScreenShown().
  first.manager->showGameStateAd(eGameStates::GAMEOVER);
  first.manager->showGameStateAd(eGameStates::MAINMENU);
  EXPECT_EQ(first.manager->fullScreenShown(), 1);
  EXPECT_EQ(second.manager->gameState(), eGameStates::NONE);
  EXPECT_EQ(second.manager->fullScreenShown(), 0);

  second.manager->setAdsFreeModeEnabled();
  EXPECT_TRUE(second.manager->isAdsFree());
  EXPECT_FALSE(first.manager->isAdsFree());
  EXPECT_FALSE(first.settings.hasKey(AdsManager::ADS_FREE_KEY))
      << "stored in the second world's settings only";
  EXPECT_EQ(second.settings.getInt(AdsManager::ADS_FREE_KEY, 0), 1);
  EXPECT_EQ(secondAd.shows, 0);
}

TEST(AdsManagerTest, StartUpSortsBothListsByPriorityKeepingTiesInOrder) {
  struct Case {
    const char* what;
    std::vector<int> priorities;
    std::vector<std::string> expected;  // entries are named a, b, c, ... in configured order
  };
  // The sort is ascending and stable. With 2, 1, 2, 1 the entries a to d come out as b, d, a, c:
  // both ones first, each pair in configured order. Negative priorities go before 0, so 0, -1, 5,
  // -3 gives d, b, a, c.
  const std::vector<Case> cases = {
      {"ascending", {3, 1, 2}, {"b", "c", "a"}},
      {"ties keep order", {2, 1, 2, 1}, {"b", "d", "a", "c"}},
      {"negative first", {0, -1, 5, -3}, {"d", "b", "a", "c"}},
      {"one entry", {7}, {"a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    for (size_t i = 0; i < c.priorities.size(); ++i) {
      // Names the entry after its configured position, 0 as "a", 1 as "b", so the sorted order can
      // be read from the names.
      const std::string name(1, static_cast<char>('a' + i));
      rig.add(rig.manager->androidBannerAds, eAdsNetwork::ADMOB, eGameStates::MAINMENU, eAdsType::BANNER,
              c.priorities[i], name);
      rig.add(rig.manager->androidInterstitialAds, eAdsNetwork::ADMOB, eGameStates::MAINMENU,
              eAdsType::INTERSTITIAL, c.priorities[i], name);
    }
    rig.start();
    // The configured lists themselves are sorted: the world's manager's lists are the same objects.
    EXPECT_EQ(names(rig.manager->androidBannerAds), c.expected);
    EXPECT_EQ(names(rig.manager->androidInterstitialAds), c.expected);
    EXPECT_EQ(names(rig.world.service<AdsManager>()->androidBannerAds), c.expected);
  }
}

TEST(AdsManagerTest, ShowsTheFirstReadyEntryOfTheStateAndClearsIt) {
  Rig rig;
  auto& notReady = rig.fullScreen(eAdsNetwork::ADMOB, eGameStates::MAINMENU);
  auto& video = rig.fullScreen(eAdsNetwork::CHARTBOOST, eGameStates::MAINMENU, eAdsType::VIDEO);
  auto& otherState = rig.fullScreen(eAdsNetwork::ADMOB, eGameStates::GAMEOVER);
  rig.start();
  // Reaches only otherState: notReady has the same network but another state, so it stays first in
  // the list and not ready.
  rig.manager->setInterstitialAdReady(eGameStates::GAMEOVER, eAdsNetwork::ADMOB);
  rig.manager->setInterstitialAdReady(eGameStates::MAINMENU, eAdsNetwork::CHARTBOOST);

  LogCapture log;
  rig.manager->showGameStateAd(eGameStates::MAINMENU);
  // The first entry is passed over without a line, and the second, a video, answers.
  EXPECT_EQ(log.texts(), prefixed({"ShowGameStateAd called for State = MAINMENU",
                                   "ShowInterstitialAd called for State = MAINMENU",
                                   "ShowInterstitialAd Chartboost Video Ad showing for State = Main Menu"}));
  EXPECT_EQ(video.shows, 1);
  // Showing uses the ready flag up. That is why the same request again, below, finds no advert
  // until a network reports a new one.
  EXPECT_FALSE(video.ready());
  EXPECT_EQ(notReady.shows, 0);
  // This is the state before the current one: NONE after the first request, and MAINMENU after the
  // second, although the state did not change.
  EXPECT_EQ(rig.manager->lastGameState(), eGameStates::NONE);

  log.clear();
  rig.manager->showGameStateAd(eGameStates::MAINMENU);
  EXPECT_EQ(log.texts(), prefixed({"ShowGameStateAd called for State = MAINMENU",
                                   "ShowInterstitialAd called for State = MAINMENU",
                                   "ShowInterstitialAd Ad not ready for State = MAINMENU"}));
  EXPECT_EQ(video.shows, 1);
  EXPECT_EQ(otherState.shows, 0) << "a GAMEOVER advert never answers a MAINMENU request";
  EXPECT_TRUE(otherState.ready());
  EXPECT_EQ(rig.manager->lastGameState(), eGameStates::MAINMENU);
}

// A report names no type and no single adapter, only state and network. It marks the first entry
// that fits both and leaves further ones alone; if none fits, nothing changes and nothing is
// logged.
TEST(AdsManagerTest, ReadyReportIsMatchedByStateAndNetwork) {
  struct Case {
    eGameStates state;
    eAdsNetwork network;
    std::vector<bool> ready;  // first admob, second admob, chartboost
    std::vector<std::string> log;
  };
  // In the first case two AdMob entries fit MAINMENU, yet only the first becomes ready. The last
  // two cases pair a state and a network that both occur in the list but never in the same entry.
  const std::vector<Case> cases = {
      {eGameStates::MAINMENU,
       eAdsNetwork::ADMOB,
       {true, false, false},
       {"InterstitialAdReady of AdMob Interstitial Ad for State = Main Menu"}},
      {eGameStates::GAMEOVER,
       eAdsNetwork::CHARTBOOST,
       {false, false, true},
       {"InterstitialAdReady of Chartboost Video Ad for State = Game Over"}},
      {eGameStates::MAINMENU, eAdsNetwork::CHARTBOOST, {false, false, false}, {}},
      {eGameStates::GAMEOVER, eAdsNetwork::ADMOB, {false, false, false}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(AdsManager::getGameStateName(c.state)) + " / " +
                 std::string(AdsManager::getAdNetworkName(c.network)));
    Rig rig;
    std::vector<TestAdNetwork*> ads = {
        &rig.fullScreen(eAdsNetwork::ADMOB, eGameStates::MAINMENU),
        &rig.fullScreen(eAdsNetwork::ADMOB, eGameStates::MAINMENU),
        &rig.fullScreen(eAdsNetwork::CHARTBOOST, eGameStates::GAMEOVER, eAdsType::VIDEO)};
    rig.start();
    LogCapture log;
    rig.manager->setInterstitialAdReady(c.state, c.network);
    std::vector<bool> ready;
    for (auto* ad : ads) ready.push_back(ad->ready());
    EXPECT_EQ(ready, c.ready);
    EXPECT_EQ(log.texts(), prefixed(c.log));
  }
}

// Only the first banner is set up at start-up. Each failure reported for an entry marks it as
// failed and sets up the one after it, which becomes the active banner.
TEST(AdsManagerTest, FailedBannerHandsOverToTheNextEntryAndStopsAtTheLast) {
  Rig rig;
  auto& first = rig.banner(eAdsNetwork::ADMOB);
  auto& second = rig.banner(eAdsNetwork::CHARTBOOST);
  auto& last = rig.banner(eAdsNetwork::ADMOB, eGameStates::GAMEOVER);
  rig.start();
  EXPECT_EQ(first.inits, 1);
  EXPECT_EQ(second.inits + last.inits, 0) << "fall-backs stay idle";
  EXPECT_EQ(rig.manager->activeBannerAd(), eAdsNetwork::ADMOB);

  LogCapture log;
  // No banner names INCENTIVE, so the report is dropped: the active banner stays and the fall-back
  // is not started.
  rig.manager->setBannerAdFailed(eGameStates::INCENTIVE, eAdsNetwork::ADMOB);  // no such entry
  EXPECT_TRUE(log.texts().empty());

  rig.manager->setBannerAdFailed(eGameStates::MAINMENU, eAdsNetwork::ADMOB);
  EXPECT_EQ(log.texts(), prefixed({"BannerAdFailed of AdMob Banner Ad for State = Main Menu"}));
  EXPECT_TRUE(first.configuration.adFailedToLoad());
  EXPECT_EQ(second.inits, 1);
  EXPECT_EQ(rig.manager->activeBannerAd(), eAdsNetwork::CHARTBOOST);

  log.clear();
  rig.manager->showBannerAd();
  // Showing first hides the active banner, hence the hide lines before the last one and the single
  // hide counted below.
  EXPECT_EQ(log.texts(), prefixed({"ShowBannerAd called for Ad Network = Chartboost",
                                   "HideBannerAd called for Ad Network = Chartboost",
                                   "HideBannerAd hiddingChartboost Banner Ad",
                                   "ShowBannerAd ShowingChartboost Banner Ad"}));
  EXPECT_EQ(second.hides, 1);
  EXPECT_EQ(second.shows, 1);

  // The next entry is taken whatever state it names.
  rig.manager->setBannerAdFailed(eGameStates::MAINMENU, eAdsNetwork::CHARTBOOST);
  // The active network alone could not prove this step, since the first and the last entry are
  // both AdMob; the count tells them apart.
  EXPECT_EQ(last.inits, 1);
  EXPECT_EQ(rig.manager->activeBannerAd(), eAdsNetwork::ADMOB);

  // State and network together pick the last entry here; by network alone the first one would fit
  // too.
  rig.manager->setBannerAdFailed(eGameStates::GAMEOVER, eAdsNetwork::ADMOB);
  EXPECT_TRUE(last.configuration.adFailedToLoad());
  EXPECT_EQ(rig.manager->activeBannerAd(), eAdsNetwork::ADMOB);
  // Each of the three was set up exactly once, so the failure of the last started nothing.
  EXPECT_EQ(first.inits + second.inits + last.inits, 3) << "no wrap-around and no retry past the last entry";
}

TEST(AdsManagerTest, AdsFreeModeIsReadFromTheStoredValueOne) {
  struct Case {
    std::optional<int> stored;
    bool adsFree;
  };
  // Only the value 1 means ads-free; 2 is refused just like 0 or a missing key, so the check is
  // for equality, not for being non-zero.
  for (const Case& c : {Case{1, true}, Case{2, false}, Case{0, false}, Case{std::nullopt, false}}) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
    Rig rig;
    // Stored before start(), because the manager reads the value during its start-up.
    if (c.stored) rig.settings.setInt(AdsManager::ADS_FREE_KEY, *c.stored);
    auto& banner = rig.banner(eAdsNetwork::ADMOB);
    auto& interstitial = rig.fullScreen(eAdsNetwork::CHARTBOOST, eGameStates::MAINMENU);
    LogCapture log;
    rig.start();
    EXPECT_EQ(rig.manager->isAdsFree(), c.adsFree);
    EXPECT_EQ(log.contains("IsAdsFree Enabled!"), c.adsFree);
    // Otherwise 2: the first banner and the full-screen entry are each set up once.
    EXPECT_EQ(banner.inits + interstitial.inits, c.adsFree ? 0 : 2) << "ads-free: no adapter is set up";
    if (!c.adsFree) continue;

    // Still recorded, nothing shown, nothing more logged.
    interstitial.configuration.setAdReady(true);
    log.clear();
    rig.manager->showGameStateAd(eGameStates::MAINMENU);
    rig.manager->showBannerAd();
    // The request is recorded and logged, but the full-screen step after it is not reached, and
    // the banner call returns without a line.
    EXPECT_EQ(log.texts(), prefixed({"ShowGameStateAd called for State = MAINMENU"}));
    EXPECT_EQ(rig.manager->gameState(), eGameStates::MAINMENU);
    EXPECT_EQ(interstitial.shows + banner.shows, 0);
  }
}

TEST(AdsManagerTest, SwitchingAdsFreeOnHidesTheBannerAndStoresIt) {
  // The process id in the directory name keeps test processes running at the same time apart.
  const auto file = std::filesystem::path(::testing::TempDir()) /
                    ("ads-free-" + std::to_string(::getpid()) + "/settings.json");
  // Starts without file or directory, so the file read back below can only come from this test.
  std::filesystem::remove_all(file.parent_path());
  Rig rig(file);
  auto& banner = rig.banner(eAdsNetwork::ADMOB);
  rig.start();

  LogCapture log;
  rig.manager->setAdsFreeModeEnabled();
  // The banner is hidden before the mode is reported on. Once the mode is on, banner calls write
  // nothing, as the second half shows.
  EXPECT_EQ(log.texts(), prefixed({"HideBannerAd called for Ad Network = AdMob",
                                   "HideBannerAd hiddingAdMob Banner Ad", "IsAdsFree Enabled!"}));
  EXPECT_EQ(banner.hides, 1);
  // A second settings object reads the file itself, which proves that the value was written out at
  // once and not merely kept in memory.
  StoredSettings onDisk(file);
  ASSERT_TRUE(onDisk.load());
  EXPECT_EQ(onDisk.getInt(AdsManager::ADS_FREE_KEY), 1);

  log.clear();
  // Switching on again does nothing: no second hide and no second line.
  rig.manager->setAdsFreeModeEnabled();
  rig.manager->showBannerAd();
  EXPECT_TRUE(log.texts().empty());
  EXPECT_EQ(banner.shows, 0);
  std::filesystem::remove_all(file.parent_path());
}

TEST(AdsManagerTest, WithoutAdaptersEveryRequestIsLoggedAndNothingShown) {
  Rig rig;
  // Opened before start(), so the start-up line is caught too.
  LogCapture log;
  rig.start();
  rig.manager->showGameStateAd(eGameStates::MAINMENU);
  // A state without a name is accepted and logged as its number.
  rig.manager->showGameStateAd(static_cast<eGameStates>(9));
  rig.manager->showBannerAd();
  rig.manager->hideBannerAd();
  rig.manager->setInterstitialAdReady(eGameStates::MAINMENU, eAdsNetwork::ADMOB);
  rig.manager->setBannerAdFailed(eGameStates::MAINMENU, eAdsNetwork::ADMOB);
  // Ten lines for seven calls including start(): the two reports at the end fit no entry and write
  // nothing, and showing a banner also logs its hide. Without a banner the active network is NONE,
  // written as "Dummy".
  EXPECT_EQ(log.texts(), prefixed({
                             "Initializing Ads!",
                             "ShowGameStateAd called for State = MAINMENU",
                             "ShowInterstitialAd called for State = MAINMENU",
                             "ShowInterstitialAd Ad not ready for State = MAINMENU",
                             "ShowGameStateAd called for State = 9",
                             "ShowInterstitialAd called for State = 9",
                             "ShowInterstitialAd Ad not ready for State = 9",
                             "ShowBannerAd called for Ad Network = Dummy",
                             "HideBannerAd called for Ad Network = Dummy",
                             "HideBannerAd called for Ad Network = Dummy",
                         }));
  EXPECT_EQ(rig.manager->activeBannerAd(), eAdsNetwork::NONE);
}

TEST(AdsManagerTest, DebugLogOffWritesNothing) {
  Rig rig;
  auto& banner = rig.banner(eAdsNetwork::ADMOB);
  auto& ad = rig.fullScreen(eAdsNetwork::ADMOB, eGameStates::MAINMENU);
  LogCapture log;
  rig.start(false);
  rig.manager->setInterstitialAdReady(eGameStates::MAINMENU, eAdsNetwork::ADMOB);
  rig.manager->showGameStateAd(eGameStates::MAINMENU);
  rig.manager->setBannerAdFailed(eGameStates::MAINMENU, eAdsNetwork::ADMOB);
  rig.manager->showBannerAd();
  // Adapters log through the manager, so their lines pass the same gate.
  rig.manager->logDebug("AdMob >> adapter line");
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(ad.shows, 1) << "the gate silences the log, not the adverts";
  // The failed banner was the only entry, so there is nothing to fall back on and it is not set up
  // again.
  EXPECT_EQ(banner.inits, 1);
}

TEST(AdsManagerTest, GoneAdapterIsSkippedNotCalled) {
  Rig rig;
  auto& gone = rig.fullScreen(eAdsNetwork::ADMOB, eGameStates::MAINMENU);
  auto& kept = rig.fullScreen(eAdsNetwork::ADMOB, eGameStates::MAINMENU);
  rig.start();
  rig.world.destroy(gone.gameObject());
  // After this frame the adapter is destroyed: the reference gone must not be used any more, while
  // its empty entry still stands first in the list.
  rig.world.frame(FRAME);
  // Both entries fitted this report. It has to pass the empty one and mark the next, or the
  // request below would find nothing ready.
  rig.manager->setInterstitialAdReady(eGameStates::MAINMENU, eAdsNetwork::ADMOB);
  rig.manager->showGameStateAd(eGameStates::MAINMENU);
  EXPECT_EQ(kept.shows, 1);
}

TEST(AdsManagerTest, LayoutAttachesAdaptersByPathWithTheirConfiguration) {
  Rig rig;  // registers the types; its own manager is not used here
  // Without this the layout's manager would be the later copy and destroy its own object.
  rig.world.destroy(rig.manager->gameObject());
  rig.world.frame(FRAME);

  Layouts layouts("", nullptr);
  std::vector<std::string> errors;
  // The manager names its adapters by path from the root object, although they are declared
  // further down as its children. Enumeration fields take a name or a number, as the two forms of
  // "showThisAdAt" show. "Late" is listed first but has priority 2 against -1, so the order must
  // change at start-up.
  const auto file = layouts.parse("ads.json", R"({"objects": [
    {"name": "Ads", "components": [
       {"type": "AdsManager", "showDebugLogs": true, "bannerAdPosition": "BOTTOM",
        "androidBannerAds": ["Ads/Banner"], "androidInterstitialAds": ["Ads/Late", "Ads/Early"]}],
     "children": [
       {"name": "Banner", "components": [{"type": "TestAdNetwork", "network": "ADMOB",
          "configuration": {"showThisAdAt": "MAINMENU", "adType": "BANNER"}}]},
       {"name": "Late", "components": [{"type": "TestAdNetwork", "network": "CHARTBOOST",
          "configuration": {"showThisAdAt": 1, "adType": "VIDEO", "adNetworkType": "CROSSPROMO", "adPriority": 2}}]},
       {"name": "Early", "components": [{"type": "TestAdNetwork", "network": "ADMOB",
          "configuration": {"showThisAdAt": "MAINMENU", "adType": "INTERSTITIAL", "adPriority": -1}}]}]}]})",
                                  errors);
  ASSERT_TRUE(file) << (errors.empty() ? "" : errors.front());
  rig.world.instantiate(*file);
  rig.world.frame(FRAME);

  AdsManager* manager = rig.world.service<AdsManager>();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(names(manager->androidInterstitialAds), (std::vector<std::string>{"Early", "Late"}));
  EXPECT_EQ(manager->bannerAdGravity(), eBannerAdPosition::BOTTOM);
  EXPECT_EQ(manager->activeBannerAd(), eAdsNetwork::ADMOB);
  // Index 1 is "Late" only after the sort; in the file it comes first.
  const BaseAdNetwork* late = manager->androidInterstitialAds[1].get();
  EXPECT_EQ(late->configuration.adNetworkType, eAdsNetworkType::CROSSPROMO);
  EXPECT_EQ(late->configuration.adType, eAdsType::VIDEO);

  // A misspelt or wrongly typed configuration field refuses the file.
  errors.clear();
  // Both mistakes sit in one component and both are reported: reading goes on after the first
  // error.
  EXPECT_FALSE(layouts.parse("bad.json", R"({"objects": [{"name": "A", "components": [
    {"type": "TestAdNetwork", "configuration": {"adPriorty": 1, "adType": "POPUP"}}]}]})",
                             errors));
  // An assertion that ends the test, because the lines below index both messages.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("adPriorty: unknown field"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("adType: expected enumeration value"), std::string::npos) << errors[1];
}

// Full-screen adverts kept apart in game time: none in the first seconds after the manager
// started, then one per gap of play, counted from the last one's close (or its showing, while
// no close is reported). A request inside either is dropped with a line written whatever the
// debug flag says, and nothing is shown or cleared.
TEST(AdsManagerTest, RequestsInsideTheFirstSecondsOrTheGapAreLoggedAndDropped) {
  // One step of a case, in rising order of time, since the world can only be run forwards.
  struct Request {
    double at;  // seconds after start
    bool shown;
    const char* dropped;  // the reason's text, when dropped
    // When set, shown and dropped are not looked at.
    bool close = false;   // not a request: the adapter reports the advert closed
  };
  struct Case {
    const char* what;
    AdsManager::Spacing spacing;
    std::vector<Request> requests;
  };
  // Seconds in the messages are cut, not rounded: at 149.9 the last advert, shown at 60.1, is 89.8
  // s old and reads 89. In "from the close" the advert shown at 1 closes at 11; the request at 35
  // is 34 s after the showing but 24 s after the close, so it is dropped, and 41.5 passes. A close
  // with no advert shown starts no gap.
  const std::vector<Case> cases = {
      {"the shipped spacing",
       {60, 90},
       {{1.5, false, "1 s after start, none before 60 s"},
        {59.9, false, "59 s after start, none before 60 s"},
        {60.1, true, ""},
        {61, false, "0 s after the last one, 90 s apart"},
        {149.9, false, "89 s after the last one, 90 s apart"},
        {150.2, true, ""},
        {400, true, ""}}},
      {"no first wait",
       {0, 30},
       {{0.1, true, ""}, {20, false, "19 s after the last one, 30 s apart"}, {31, true, ""}}},
      {"no spacing", {0, 0}, {{0.1, true, ""}, {0.2, true, ""}, {0.3, true, ""}}},
      {"from the close",
       {0, 30},
       {{1, true, ""},
        {11, false, "", true},
        {35, false, "24 s after the last one, 30 s apart"},
        {41.5, true, ""}}},
      {"a close with none shown", {0, 30}, {{1, false, "", true}, {2, true, ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rig rig;
    TestAdNetwork& ad = rig.fullScreen(eAdsNetwork::ADMOB, eGameStates::MAINMENU);
    rig.start(false, c.spacing);
    // start() has already run one frame; taking it off gives the time at which that frame began.
    const double started = rig.world.time() - FRAME;
    int shows = 0;
    for (const Request& r : c.requests) {
      SCOPED_TRACE(r.at);
      while (rig.world.time() - started < r.at) rig.world.frame(FRAME);
      if (r.close) {
        rig.manager->setFullScreenAdClosed();
        continue;
      }
      // Made ready before every request, so a missing advert can only be due to the spacing.
      ad.configuration.setAdReady(true);
      LogCapture log;
      rig.manager->showGameStateAd(eGameStates::MAINMENU);
      // Counts up by one when the request is expected to show, giving the running total that the
      // adapter must match.
      shows += r.shown;
      EXPECT_EQ(ad.shows, shows);
      EXPECT_EQ(ad.ready(), !r.shown) << "a dropped request leaves the advert ready";
      if (r.shown) {
        EXPECT_TRUE(log.lines().empty()) << "the debug log is off";
      } else {
        // Written although the debug log is off, and the only line: a dropped request does not
        // reach the search for an advert.
        EXPECT_EQ(log.texts(), std::vector<std::string>{
                                   P + "full-screen advert for State = MAINMENU dropped: " + r.dropped});
      }
    }
    // Dropped requests and reported closes are not counted.
    EXPECT_EQ(rig.manager->fullScreenShown(), shows);
  }
}
