// The game scene's adverts as a child meets them: its configuration of both networks, the
// test banner at the bottom above every screen, and a full-screen test advert that blocks the
// screen below, holds the sounds, answers the back key and closes with its button.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AdsRig.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Services.h"
#include "engine/resources/StoredSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Input.h"
#include "engine/ui/Ui.h"
#include "game/GameComponents.h"
#include "game/GameTestWorld.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsPlatform.h"
#include "game/ads/BaseAdNetwork.h"
#include "game/ads/TestAdOverlay.h"
#include "game/ads/sdk/SimulatedAdmobSdk.h"
#include "game/ads/sdk/SimulatedChartboostSdk.h"
#include "game/ads/sdk/SimulatedNetwork.h"
#include "game/ads/sdk/TestAdScreen.h"
#include "game/core/BuildSettings.h"
#include "game/core/NavigationManager.h"
#include "game/screens/MainView.h"

using namespace game;

namespace {

const std::string P = "AdsManagerX >> ";

// Reference pixels, origin top left (as read off a screenshot), to the input's screen pixels.
engine::Vec2 at(float x, float y) { return {x, 720.0f - y}; }

class AdsSceneTest : public ::testing::Test {
 protected:
  void SetUp() override { settings = game::testing::quickAds(); }
  void TearDown() override { world.reset(); }
  void load(int storedAdsFree = 0) {
    world = game::testing::makeGameWorld();
    world->provide(std::make_shared<AdvertsForThisRun>(choices));
    BuildSettings::setFor(*world, settings);
    if (storedAdsFree) world->settings().setInt(AdsManager::ADS_FREE_KEY, storedAdsFree);
    ASSERT_TRUE(world->loadScene(1));
    run(1.0);
  }
  void frame() {
    world->frame(game::testing::FRAME);
    if (auto services = AdsPlatform::services(); services && services->network())
      services->network()->waitIdle();
  }
  void run(double seconds) {
    for (double t = 0; t < seconds; t += game::testing::FRAME) frame();
  }
  void tap(engine::Vec2 p) {
    world->input().pushPointerDown(p);
    frame();
    world->input().pushPointerUp(p);
    frame();
  }
  std::string screen() const {
    auto* nav = world->service<NavigationManager>();
    return nav && nav->runningScene() ? nav->runningScene()->name() : "(none)";
  }
  AdsManager& adsManager() { return *world->service<AdsManager>(); }
  ads::AdsServices& services() { return *AdsPlatform::services(); }
  ads::sim::TestAdScreen& adScreen() { return *services().testScreen(); }
  engine::GameObject& overlayPart(const std::string& path) {
    return *world->findByName("TestAdverts")->find(path);
  }
  engine::HeadlessAudio& audio() { return dynamic_cast<engine::HeadlessAudio&>(world->audio()); }

  engine::LogCapture log;
  std::unique_ptr<engine::World> world;
  BuildSettings settings;  // the test world's, set as it is made
  AdvertsForThisRun choices{
      .debugLogs = true};  // the run's choices for the test world; the shipped scene has the log off
};

TEST_F(AdsSceneTest, TheGameSceneServesBothNetworksAtTheMainMenuInPriorityOrder) {
  load();
  struct Entry {
    std::string name;
    eAdsNetwork network;
    eAdsType type;
  };
  auto entries = [](const AdsManager::AdList& list) {
    std::vector<std::string> out;
    for (const auto& e : list) {
      EXPECT_EQ(e->configuration.showThisAdAt, eGameStates::MAINMENU) << e->gameObject().name();
      out.push_back(std::string(AdsManager::getAdNetworkName(e->getAdNetworkInfo())) + " " +
                    std::string(AdsManager::getAdTypeName(e->configuration.adType)));
    }
    return out;
  };
  EXPECT_EQ(entries(adsManager().androidBannerAds), (std::vector<std::string>{"AdMob Banner Ad"}));
  EXPECT_EQ(entries(adsManager().androidInterstitialAds),
            (std::vector<std::string>{"AdMob Interstitial Ad", "Chartboost Interstitial Ad"}));
  // Chartboost was started by the scene before the manager asked for its first caches.
  EXPECT_TRUE(services().chartboost().isInitialized());
  const auto& calls = services().simulatedChartboost()->calls();
  EXPECT_EQ(calls, (std::vector<std::string>{"cacheInterstitial cb_rev_loop"}));
  EXPECT_EQ(adsManager().activeBannerAd(), eAdsNetwork::ADMOB);
  EXPECT_TRUE(adsManager().androidInterstitialAds[0]->configuration.adReady());
}

TEST_F(AdsSceneTest, TheTestBannerShowsAtTheBottomEdgeAboveEveryScreen) {
  load();
  engine::GameObject& banner = overlayPart("Banner");
  ASSERT_TRUE(banner.activeSelf());
  EXPECT_FLOAT_EQ(banner.transform().localPosition().y, -(360.0f - banner.transform().size().y / 2));
  EXPECT_NE(world->findByName("TestAdverts")
                ->find("Banner/Caption")
                ->getComponent<engine::Text>()
                ->text.find("TEST ADVERT"),
            std::string::npos);
  // Drawn after the screen shown since.
  world->service<NavigationManager>()->setGameScene(GameScene::CHARACTER);
  frame();
  std::vector<std::string> roots;
  world->forEachInTreeOrder([&](engine::GameObject& o) {
    if (!o.parent()) roots.push_back(o.name());
  });
  ASSERT_FALSE(roots.empty());
  EXPECT_EQ(roots.back(), "TestAdverts");
}

TEST_F(AdsSceneTest, AFullScreenAdvertBlocksTheScreenHoldsTheSoundsAndClosesWithItsButton) {
  load();
  ASSERT_EQ(screen(), "MainMenu");
  adsManager().showGameStateAd(eGameStates::MAINMENU);
  frame();
  ASSERT_TRUE(overlayPart("FullScreen").activeSelf());
  EXPECT_TRUE(audio().paused());
  EXPECT_TRUE(overlayPart("FullScreen/Close Button").activeSelf()) << "an interstitial closes at once";

  tap(at(640, 510));  // the main menu's play button, under the advert
  run(0.5);
  EXPECT_EQ(screen(), "MainMenu");
  EXPECT_TRUE(adScreen().fullScreenShowing());

  tap(at(1070, 120));  // the close button
  run(0.2);
  EXPECT_FALSE(adScreen().fullScreenShowing());
  EXPECT_FALSE(overlayPart("FullScreen").activeSelf());
  EXPECT_FALSE(audio().paused());
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);
  EXPECT_TRUE(log.contains(P + "AdMob >> InterstitialAdClosed event received."));

  tap(at(640, 510));
  run(0.5);
  EXPECT_EQ(screen(), "Character") << "play goes on";
}

TEST_F(AdsSceneTest, TappingTheAdvertWritesItsLinkDownAndOpensNothing) {
  load();
  adsManager().showGameStateAd(eGameStates::MAINMENU);
  frame();
  tap(at(640, 400));  // the advert's card
  run(0.1);
  auto* url = static_cast<engine::RecordingUrlOpener*>(world->services().url);
  EXPECT_TRUE(url->opened.empty());
  EXPECT_TRUE(log.contains("the advert's link is not opened: " + BuildSettings{}.ads.simulatedClickUrl));
  EXPECT_TRUE(log.contains(P + "AdMob >> InterstitialAdLeftApplication event received."));
  EXPECT_TRUE(adScreen().fullScreenShowing()) << "still there to be closed";
}

TEST_F(AdsSceneTest, TheBackKeyBelongsToTheAdvertWhileItIsUp) {
  load();
  world->service<NavigationManager>()->setGameScene(GameScene::SELECTION);
  frame();
  // A rewarded video: the back key does nothing until the countdown is over, then closes it.
  // (The shipped list has none: one is cached by hand.)
  services().simulatedChartboost()->cacheRewardedVideo(ads::chartboost::CBLocation::mainMenu());
  run(1.0);
  services().simulatedChartboost()->showRewardedVideo(ads::chartboost::CBLocation::mainMenu());
  run(0.1);
  ASSERT_TRUE(adScreen().fullScreenShowing());
  EXPECT_FALSE(overlayPart("FullScreen/Close Button").activeSelf());
  EXPECT_TRUE(overlayPart("FullScreen/Countdown").activeSelf());
  world->input().pushKeyDown(engine::Key::Back);
  world->input().pushKeyUp(engine::Key::Back);
  run(0.2);
  EXPECT_TRUE(adScreen().fullScreenShowing());
  EXPECT_EQ(screen(), "Selection") << "the screen below never saw the key";

  run(3);
  EXPECT_TRUE(overlayPart("FullScreen/Close Button").activeSelf());
  world->input().pushKeyDown(engine::Key::Back);
  world->input().pushKeyUp(engine::Key::Back);
  run(0.2);
  EXPECT_FALSE(adScreen().fullScreenShowing());
  EXPECT_EQ(screen(), "Selection");
  EXPECT_TRUE(log.contains(P + "Chartboost >> didCompleteRewardedVideo: reward 1 at location Main Menu"));
}

TEST_F(AdsSceneTest, InAdsFreeModeNoNetworkIsAskedForAnything) {
  struct Case {
    const char* name;
    int stored;
    bool forThisRun;
  };
  for (const Case& c : {Case{"stored", 1, false}, Case{"--no-ads", 0, true}}) {
    SCOPED_TRACE(c.name);
    choices.adsFree = c.forThisRun;
    load(c.stored);
    run(2.5);
    EXPECT_TRUE(services().simulatedAdmob()->loads().empty());
    EXPECT_TRUE(services().simulatedChartboost()->calls().empty());
    EXPECT_FALSE(overlayPart("Banner").activeSelf());
    adsManager().showGameStateAd(eGameStates::MAINMENU);
    frame();
    EXPECT_FALSE(adScreen().fullScreenShowing());
    EXPECT_EQ(world->settings().getInt(AdsManager::ADS_FREE_KEY, 0), c.stored)
        << "a run's ads-free mode is not stored";
    world.reset();
    choices.adsFree = false;
  }
}

// A child pressing the back key on the main menu every 5 s for 5 minutes, with the shipped
// spacing (none in the first 60 s, 90 s apart): the quit popup opens and closes, the menu asks
// for an advert each time it closed, and an advert that comes is closed at once. At most one
// per gap comes, none over the quit popup, and every request in between is logged and dropped.
TEST_F(AdsSceneTest, BackKeyEveryFiveSecondsForFiveMinutesShowsAtMostOneAdvertPerGap) {
  BuildSettings spaced = game::testing::quickAds();
  spaced.ads.fullScreenAdFirstAfterSeconds = 60;
  spaced.ads.fullScreenAdGapSeconds = 90;
  settings = spaced;
  choices.debugLogs = false;  // as shipped: the dropped requests are logged all the same
  load();
  const double start = world->time() - 1.0;  // load() ran a second after the manager started
  std::vector<double> shown;
  bool wasShowing = false;
  int overThePopup = 0;
  for (double next = 5; world->time() - start < 300;) {
    if (world->time() - start >= next) {
      world->input().pushKeyDown(engine::Key::Back);
      world->input().pushKeyUp(engine::Key::Back);
      next += 5;
    }
    frame();
    const bool showing = adScreen().fullScreenShowing();
    if (showing && !wasShowing) shown.push_back(world->time() - start);
    wasShowing = showing;
    if (showing) {
      auto* menu = world->service<NavigationManager>()->runningScene()->getComponent<MainView>();
      if (menu && menu->quitPopup && menu->quitPopup->transform().localScale().x > 0) ++overThePopup;
    }
  }
  std::string times;
  for (double t : shown) times += std::to_string(int(t)) + " s ";
  SCOPED_TRACE("shown at " + times);
  ASSERT_GE(shown.size(), 2u) << "adverts still come, only spaced";
  EXPECT_GE(shown.front(), 60.0);
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i] - shown[i - 1], 90.0) << "advert " << i;
  EXPECT_LE(shown.size(), 3u) << "300 s hold the first after 60 s and two gaps of 90 s";
  EXPECT_EQ(overThePopup, 0) << "frames with an advert over the quit popup";
  size_t dropped = 0;
  for (const std::string& line : log.texts())
    dropped += line.find(P + "full-screen advert for State = MAINMENU dropped: ") == 0;
  EXPECT_GE(dropped, 20u) << "a request every 10 s, a few of them shown";
  EXPECT_EQ(adsManager().fullScreenShown(), int(shown.size()));
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);
}

// Every full-screen entry of the shipped list can become ready and show: asked for again and
// again (no spacing), the first entry shows, and while it loads anew the next one does, and so
// on down the list, each once, each reported ready by its own network.
TEST_F(AdsSceneTest, EachFullScreenEntryOfTheShippedListIsShownOnce) {
  load();
  const AdsManager::AdList& list = adsManager().androidInterstitialAds;
  ASSERT_FALSE(list.empty());
  std::vector<std::string> expected, seen;
  for (const auto& entry : list) {
    EXPECT_TRUE(entry->configuration.adReady()) << entry->gameObject().name() << " became ready";
    expected.push_back(entry->gameObject().name());
  }
  for (size_t i = 0; i < list.size(); ++i) {
    adsManager().showGameStateAd(eGameStates::MAINMENU);
    for (int f = 0; f < 30 && !adScreen().fullScreen(); ++f) frame();
    const ads::sim::TestAdDisplay::FullScreen* ad = adScreen().fullScreen();
    ASSERT_NE(ad, nullptr) << "request " << i << ": nothing on screen";
    for (const auto& entry : list)
      if (!entry->configuration.adReady() &&
          std::find(seen.begin(), seen.end(), entry->gameObject().name()) == seen.end() &&
          std::string(AdsManager::getAdNetworkName(entry->getAdNetworkInfo())) == ad->network)
        seen.push_back(entry->gameObject().name());
    adScreen().close();
    frame();
  }
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(adsManager().fullScreenShown(), int(list.size()));
}

// The time an advert stands on the screen is no play: the networks' close reports start the gap.
TEST_F(AdsSceneTest, TheGapCountsFromTheAdvertsClose) {
  BuildSettings spaced = game::testing::quickAds();
  spaced.ads.fullScreenAdGapSeconds = 30;
  settings = spaced;
  load();
  for (const char* network : {"AdMob", "Chartboost"}) {
    SCOPED_TRACE(network);
    if (std::string(network) == "Chartboost")
      adsManager().androidInterstitialAds[0]->configuration.setAdReady(false);
    adsManager().showGameStateAd(eGameStates::MAINMENU);
    for (int f = 0; f < 30 && !adScreen().fullScreen(); ++f) frame();
    ASSERT_NE(adScreen().fullScreen(), nullptr);
    EXPECT_EQ(adScreen().fullScreen()->network, network);
    run(20);  // up for 20 s
    adScreen().close();
    frame();
    run(15);  // 35 s after it came, 15 s after it went
    const int before = adsManager().fullScreenShown();
    adsManager().showGameStateAd(eGameStates::MAINMENU);
    EXPECT_EQ(adsManager().fullScreenShown(), before) << "dropped: 15 s of play since the close";
    run(16);
  }
}

}  // namespace
