// The AdMob adapter on the simulated SDK: one banner view at the gravity's edge, interstitials
// and the shared video loaded, shown, closed and loaded again, what reaches the manager, and
// every line it writes, gated or plain.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AdsRig.h"
#include "game/ads/AdmobMethods.h"

using namespace game;
using namespace game::testing;
using game::ads::admob::AdPosition;

namespace {

const std::string P = "AdsManagerX >> ";
// Read from default build settings, so the expected loads follow a change of the unit without an
// edit here.
const std::string INTERSTITIAL_UNIT = BuildSettings{}.ads.admobInterstitialUnitId;

// A recorded load reads as the kind, a space and the unit. The space belongs to the match, so one
// kind cannot match another that merely starts with the same letters. The order of the loads is
// kept.
std::vector<std::string> loadsOf(const ads::admob::SimulatedAdmobSdk& sdk, const std::string& kind) {
  std::vector<std::string> out;
  for (const auto& l : sdk.loads())
    if (l.rfind(kind + " ", 0) == 0) out.push_back(l);
  return out;
}

TEST(AdmobMethodsTest, TheBannerSitsAtTheBottomOnlyForBottomGravity) {
  struct Case {
    eBannerAdPosition gravity;
    AdPosition expected;
    bool bottomOnScreen;
  };
  // The third case casts in the bare number 7 to show that BOTTOM is the one value tested for:
  // whatever else the field holds ends up at the top.
  for (const Case c : {Case{eBannerAdPosition::BOTTOM, AdPosition::BOTTOM, true},
                       Case{eBannerAdPosition::TOP, AdPosition::TOP, false},
                       Case{static_cast<eBannerAdPosition>(7), AdPosition::TOP, false}}) {
    SCOPED_TRACE(int(c.gravity));
    AdsRig rig;
    // The gravity must be set before start-up, because that is when the adapter creates its banner
    // view.
    rig.manager->bannerAdPosition = c.gravity;
    auto& banner = rig.add<AdmobMethods>("banner", eAdsType::BANNER);
    rig.startAndLoad();
    // An ASSERT, not an EXPECT, because the next line dereferences the view.
    ASSERT_NE(banner.banner(), nullptr);
    EXPECT_EQ(rig.admob().positionOf(*banner.banner()), c.expected);
    const auto* strip = rig.screen().visibleBanner();
    ASSERT_NE(strip, nullptr) << "a loaded banner is shown at once";
    EXPECT_EQ(strip->bottom, c.bottomOnScreen);
  }
}

TEST(AdmobMethodsTest, ABannerEntryMakesNoInterstitialAndNeverReportsReady) {
  AdsRig rig;
  auto& banner = rig.add<AdmobMethods>("banner", eAdsType::BANNER);
  // The same banner entry also standing in the full-screen list: it still never becomes ready.
  rig.manager->androidInterstitialAds.push_back(banner.refAs<BaseAdNetwork>());
  rig.startAndLoad();
  // By now the banner has loaded; the extra two seconds leave room for a late ready report, which
  // the checks below would catch.
  rig.run(2);
  EXPECT_EQ(banner.interstitial(), nullptr);
  EXPECT_EQ(rig.admob().liveInterstitials(), 0u);
  EXPECT_FALSE(banner.configuration.adReady());
  EXPECT_EQ(rig.countLine(P + "InterstitialAdReady of AdMob Banner Ad for State = Main Menu"), 0u);
}

// clang-format off
TEST(AdmobMethodsTest, OnlyABannerFailureIsReportedToTheManager) {
  // With a probability of 1 every load fails, so no case depends on chance.
  BuildSettings failing = quickAds();
  failing.ads.simulatedFailureProbability = 1;
  struct Case {
    eAdsType type;
    // Does double duty: the number of manager lines expected, and, when it is 1, the sign that the
    // configuration must be marked as failed.
    size_t bannerFailedLines;
    std::string failureLine;
  };
  for (const Case& c : {Case{eAdsType::BANNER, 1, P + "AdMob >> Banner Failed to load: NO_FILL: no test advert to serve this time"},
                        Case{eAdsType::INTERSTITIAL, 0, P + "AdMob >> Interstitial Failed to load: NO_FILL: no test advert to serve this time"},
                        Case{eAdsType::VIDEO, 0, "HandleRewardBasedVideoFailedToLoad event received with message: NO_FILL: no test advert to serve this time"}}) {
    SCOPED_TRACE(int(c.type));
    AdsRig rig(failing);
    auto& ad = rig.add<AdmobMethods>("ad", c.type);
    rig.startAndLoad();
    // A further second, so that a retry after the failure would appear as a second entry in the
    // SDK's loads.
    rig.run(1);
    EXPECT_EQ(rig.countLine(c.failureLine), 1u);
    EXPECT_EQ(rig.countLine(P + "BannerAdFailed of AdMob Banner Ad for State = Main Menu"), c.bannerFailedLines);
    // The failure mark follows the report to the manager. A failed interstitial or video writes
    // its own line but leaves adFailedToLoad false.
    EXPECT_EQ(ad.configuration.adFailedToLoad(), c.bannerFailedLines == 1);
    EXPECT_FALSE(ad.configuration.adReady()) << "a failed load is not retried";
    EXPECT_EQ(rig.admob().loads().size(), 1u);
  }
}
// clang-format on

TEST(AdmobMethodsTest, TwoInitNetworkCallsLeaveOneBannerViewAndOnlyItsEventsArrive) {
  AdsRig rig;
  auto& banner = rig.add<AdmobMethods>("banner", eAdsType::BANNER);
  rig.frame();  // the manager's start-up: the first view
  ASSERT_EQ(rig.admob().liveBannerViews(), 1u);
  banner.initNetwork();  // before the first has loaded
  EXPECT_EQ(rig.admob().liveBannerViews(), 1u);
  // The one live view is the one the adapter now holds, so the second call replaced the first view
  // instead of adding an unowned one.
  EXPECT_EQ(rig.admob().bannerViews(), std::vector<ads::admob::BannerView*>{banner.banner()});
  rig.run(LOAD_SECONDS + 0.2);
  // Both views were loaded; the destroyed one's answer was dropped.
  EXPECT_EQ(loadsOf(rig.admob(), "banner").size(), 2u);
  // Two requests went out but one event is heard; a count of 2 would mean that the replaced view
  // still reached the adapter.
  EXPECT_EQ(rig.countLine("HandleAdLoaded event received."), 1u);
  EXPECT_NE(rig.screen().visibleBanner(), nullptr);
}

TEST(AdmobMethodsTest, AShownAndClosedInterstitialIsRequestedAgainForTheSameUnitAndBecomesReady) {
  AdsRig rig;
  auto& ad = rig.add<AdmobMethods>("interstitial", eAdsType::INTERSTITIAL);
  rig.startAndLoad();
  ASSERT_TRUE(ad.configuration.adReady());

  rig.manager->showGameStateAd(eGameStates::MAINMENU);
  // Showing uses up the readiness at once, before the advert is closed, so the same entry cannot
  // be chosen twice for one load.
  EXPECT_FALSE(ad.configuration.adReady());
  ASSERT_NE(rig.screen().fullScreen(), nullptr);
  EXPECT_EQ(rig.screen().fullScreen()->placement, "ca-app***") << "the unit is never shown whole";
  // The opened event is looked for only after a few more frames, not straight after the show call.
  rig.run(0.1);
  EXPECT_EQ(rig.countLine(P + "AdMob >> InterstitialAdOpened event received."), 1u);

  ASSERT_TRUE(rig.screen().close());
  rig.run(0.1);
  EXPECT_EQ(rig.countLine(P + "AdMob >> InterstitialAdClosed event received."), 1u);
  EXPECT_EQ(rig.admob().interstitials(), std::vector<ads::admob::InterstitialAd*>{ad.interstitial()})
      << "a new interstitial replaces the shown one";
  // The first entry is the start-up load and the second the one that closing caused, both for the
  // same unit.
  EXPECT_EQ(
      loadsOf(rig.admob(), "interstitial"),
      (std::vector<std::string>{"interstitial " + INTERSTITIAL_UNIT, "interstitial " + INTERSTITIAL_UNIT}));
  EXPECT_EQ(rig.admob().initializeCalls(), 1) << "the SDK is not initialised again";
  // Only 0.1 seconds have passed since the close, less than a load takes, so the entry must not be
  // ready yet. The next run covers the rest of the load.
  EXPECT_FALSE(ad.configuration.adReady());
  rig.run(LOAD_SECONDS);
  EXPECT_TRUE(ad.configuration.adReady());
  // One line for each load: the start-up one and the one after closing.
  EXPECT_EQ(rig.countLine(P + "AdMob >> InterstitialAdLoaded event received."), 2u);
}

TEST(AdmobMethodsTest, ShowAdOnAnInterstitialNotYetLoadedShowsNothingAndLoadsNothing) {
  AdsRig rig;
  auto& ad = rig.add<AdmobMethods>("interstitial", eAdsType::INTERSTITIAL);
  // A single frame starts the load without finishing it, so showAd meets an interstitial that
  // exists but has no advert.
  rig.frame();
  ad.showAd();
  rig.run(LOAD_SECONDS + 0.1);
  EXPECT_EQ(rig.screen().fullScreen(), nullptr);
  // The one load is the start-up request. Waiting past its answer also shows that the early showAd
  // was not remembered and carried out later.
  EXPECT_EQ(loadsOf(rig.admob(), "interstitial").size(), 1u);
}

TEST(AdmobMethodsTest, AWatchedVideoLogsTheRewardedLineCallsTheRewardAndLoadsAgain) {
  AdsRig rig;
  auto& video = rig.add<AdmobMethods>("video", eAdsType::VIDEO);
  rig.startAndLoad();
  ASSERT_TRUE(video.configuration.adReady());
  rig.manager->showGameStateAd(eGameStates::MAINMENU);
  ASSERT_NE(rig.screen().fullScreen(), nullptr);
  rig.run(0.1);
  EXPECT_EQ(rig.countLine("HandleRewardBasedVideoOpened event received"), 1u);
  EXPECT_EQ(rig.countLine("HandleRewardBasedVideoStarted event received"), 1u);
  // The video refuses to close until its countdown ends, and the three seconds that follow outlast
  // it. A refused close leaves it on screen, so the second attempt can succeed.
  EXPECT_FALSE(rig.screen().close()) << "not before the countdown";
  rig.run(3);
  ASSERT_TRUE(rig.screen().close());
  rig.run(0.1);
  EXPECT_EQ(rig.countLine("HandleRewardBasedVideoRewarded event received for 1 star"), 1u);
  // The reward must reach the manager as well as the log, exactly once for one watched video.
  EXPECT_EQ(rig.manager->rewardedVideosCompleted(), 1);
  EXPECT_EQ(rig.countLine("HandleRewardBasedVideoClosed event received"), 1u);
  // The start-up load plus the one made after closing, so that a next video can be offered.
  EXPECT_EQ(loadsOf(rig.admob(), "video").size(), 2u);
}

TEST(AdmobMethodsTest, VideoSubscriptionsAddUpWithEachInitNetworkAndAreNeverRemoved) {
  AdsRig rig;
  auto& video = rig.add<AdmobMethods>("video", eAdsType::VIDEO);
  rig.frame();
  video.initNetwork();
  auto& shared = rig.admob().rewardBasedVideoInstance();
  // All video entries share one SDK object that is not replaced as a banner view is, so a second
  // initNetwork leaves the first handlers in place and adds another set.
  EXPECT_EQ(shared.OnAdLoaded.countFor(&video), 2u);
  EXPECT_EQ(shared.OnAdRewarded.countFor(&video), 2u);
  // Lets the loads already under way report first. The log is then cleared, so the count below
  // holds just the event raised by hand.
  rig.run(LOAD_SECONDS + 0.1);
  rig.log.clear();
  shared.OnAdLoaded.raise();  // one event, heard twice
  EXPECT_EQ(rig.countLine("HandleRewardBasedVideoLoaded event received."), 2u);
}

TEST(AdmobMethodsTest, ADestroyedAdapterHearsNothingMoreAndTakesOnlyItsInterstitialAlong) {
  AdsRig rig;
  auto& banner = rig.add<AdmobMethods>("banner", eAdsType::BANNER);
  auto& interstitial = rig.add<AdmobMethods>("interstitial", eAdsType::INTERSTITIAL);
  // One frame creates the SDK objects and leaves their loads unanswered, so the adapters are
  // destroyed while answers are still on their way.
  rig.frame();
  ASSERT_EQ(rig.admob().liveInterstitials(), 1u);
  rig.world->destroy(banner.gameObject());
  rig.world->destroy(interstitial.gameObject());
  rig.frame();
  EXPECT_EQ(rig.admob().liveInterstitials(), 0u);
  EXPECT_EQ(rig.admob().liveBannerViews(), 1u) << "the banner view stays with the SDK";
  // Runs past the moment when the answers are due; a handler still subscribed would then write its
  // line.
  rig.run(LOAD_SECONDS + 0.2);
  EXPECT_EQ(rig.countLine("HandleAdLoaded event received."), 0u);
  EXPECT_EQ(rig.countLine(P + "AdMob >> InterstitialAdLoaded event received."), 0u);
}

TEST(AdmobMethodsTest, HandlersRunOnTheMainThreadThoughTheNetworkAnswersOnItsOwn) {
  AdsRig rig;
  auto& ad = rig.add<AdmobMethods>("interstitial", eAdsType::INTERSTITIAL);
  rig.frame();
  const std::thread::id main = std::this_thread::get_id();
  // The premise of the test: if the network answered on the main thread, the check on the
  // handler's thread would prove nothing.
  ASSERT_NE(rig.services().network()->threadId(), main);
  std::vector<std::thread::id> seen;
  // A second subscriber beside the adapter's own, which notes the thread it is called on.
  ad.interstitial()->OnAdLoaded.subscribe(&seen, [&] { seen.push_back(std::this_thread::get_id()); });
  rig.run(LOAD_SECONDS + 0.1);
  // Compares the whole list, so it checks both the thread and that the event came exactly once.
  EXPECT_EQ(seen, std::vector<std::thread::id>{main});
  EXPECT_TRUE(ad.configuration.adReady());
}

// Every line of the adapter, raised straight on the SDK's objects: gated lines carry the
// manager's prefix and vanish with debug logging off; plain ones are written either way.
TEST(AdmobMethodsTest, EveryLogLineIsWrittenExactlyAsTheGameWritesIt) {
  struct Case {
    const char* event;
    // Raises the event directly on the SDK object, so a case needs no load, show or countdown to
    // reach its line.
    std::function<void(AdmobMethods& banner, AdmobMethods& interstitial,
                       ads::admob::RewardBasedVideoAd& video)>
        raise;
    std::string line;  // empty: the event writes nothing
    // True for a line that goes through the manager's debug log: it gets the prefix and needs
    // debug logging on.
    bool gated;
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"banner loaded", [](auto& b, auto&, auto&) { b.banner()->OnAdLoaded.raise(); }, "HandleAdLoaded event received.", false},
      {"banner failed", [](auto& b, auto&, auto&) { b.banner()->OnAdFailedToLoad.raise("NO_FILL: none"); }, "AdMob >> Banner Failed to load: NO_FILL: none", true},
      {"banner opening", [](auto& b, auto&, auto&) { b.banner()->OnAdOpening.raise(); }, "HandleAdOpened event received", false},
      {"banner closed", [](auto& b, auto&, auto&) { b.banner()->OnAdClosed.raise(); }, "", false},
      {"banner left", [](auto& b, auto&, auto&) { b.banner()->OnAdLeavingApplication.raise(); }, "AdMob >> BannerAdLeftApplication event received.", true},
      {"interstitial loaded", [](auto&, auto& i, auto&) { i.interstitial()->OnAdLoaded.raise(); }, "AdMob >> InterstitialAdLoaded event received.", true},
      {"interstitial failed", [](auto&, auto& i, auto&) { i.interstitial()->OnAdFailedToLoad.raise("NETWORK_ERROR: off"); }, "AdMob >> Interstitial Failed to load: NETWORK_ERROR: off", true},
      {"interstitial opening", [](auto&, auto& i, auto&) { i.interstitial()->OnAdOpening.raise(); }, "AdMob >> InterstitialAdOpened event received.", true},
      {"interstitial left", [](auto&, auto& i, auto&) { i.interstitial()->OnAdLeavingApplication.raise(); }, "AdMob >> InterstitialAdLeftApplication event received.", true},
      {"interstitial closed", [](auto&, auto& i, auto&) { i.interstitial()->OnAdClosed.raise(); }, "AdMob >> InterstitialAdClosed event received.", true},
      {"video loaded", [](auto&, auto&, auto& v) { v.OnAdLoaded.raise(); }, "HandleRewardBasedVideoLoaded event received.", false},
      {"video failed", [](auto&, auto&, auto& v) { v.OnAdFailedToLoad.raise("NO_FILL: none"); }, "HandleRewardBasedVideoFailedToLoad event received with message: NO_FILL: none", false},
      {"video opening", [](auto&, auto&, auto& v) { v.OnAdOpening.raise(); }, "HandleRewardBasedVideoOpened event received", false},
      {"video started", [](auto&, auto&, auto& v) { v.OnAdStarted.raise(); }, "HandleRewardBasedVideoStarted event received", false},
      {"video rewarded", [](auto&, auto&, auto& v) { v.OnAdRewarded.raise({"coins", 2.5}); }, "HandleRewardBasedVideoRewarded event received for 2.5 coins", false},
      {"video closed", [](auto&, auto&, auto& v) { v.OnAdClosed.raise(); }, "HandleRewardBasedVideoClosed event received", false},
      {"video left", [](auto&, auto&, auto& v) { v.OnAdLeavingApplication.raise(); }, "HandleRewardBasedVideoLeftApplication event received", false},
  };
  // clang-format on
  for (const bool debug : {true, false}) {
    // Each of the 17 cases gets a new rig under both debug settings, 34 in all, because an event
    // can change the adapters: a closed interstitial, for instance, is replaced.
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.event) + (debug ? ", debug on" : ", debug off"));
      AdsRig rig(quickAds(), debug);
      auto& banner = rig.add<AdmobMethods>("banner", eAdsType::BANNER);
      auto& interstitial = rig.add<AdmobMethods>("interstitial", eAdsType::INTERSTITIAL);
      auto& video = rig.add<AdmobMethods>("video", eAdsType::VIDEO);
      // One frame is needed for the banner view and the interstitial to exist, as the cases
      // dereference them. It is too short for a load to answer, so no event of the SDK's own mixes
      // in.
      rig.frame();
      rig.log.clear();
      c.raise(banner, interstitial, rig.admob().rewardBasedVideoInstance());
      std::vector<std::string> expected;
      // For example, "interstitial loaded" expects its prefixed line with debug on and nothing
      // with debug off, "banner loaded" expects the same plain line both times, and "banner
      // closed" expects nothing either time.
      if (!c.line.empty() && (debug || !c.gated)) expected.push_back((c.gated ? P : "") + c.line);
      // Only the event's own line: whatever the manager then logs is its own business.
      std::vector<std::string> adapterLines;
      // The adapter's lines are told by how they begin. After "banner failed" the manager's own
      // BannerAdFailed line has the prefix too, but not "AdMob >> " after it, so it is left out.
      for (const auto& l : rig.log.texts())
        if (l.rfind("Handle", 0) == 0 || l.rfind(P + "AdMob >> ", 0) == 0) adapterLines.push_back(l);
      // Equality of the whole lists also fails on a line written twice or on an extra one.
      EXPECT_EQ(adapterLines, expected);
      (void)video;
    }
  }
}

TEST(AdmobMethodsTest, TheSdkGetsTheChildDirectedSettingsBeforeAnyRequest) {
  BuildSettings s = quickAds();
  s.ads.maxAdContentRating = "PG";  // a build's own choice is passed on as it is
  AdsRig rig(s);
  rig.add<AdmobMethods>("banner", eAdsType::BANNER);
  rig.add<AdmobMethods>("interstitial", eAdsType::INTERSTITIAL);
  rig.startAndLoad();
  ASSERT_TRUE(rig.admob().childDirectedSettings().has_value());
  // The ASSERT above guards this dereference of an optional.
  const auto& given = *rig.admob().childDirectedSettings();
  EXPECT_TRUE(given.childDirectedTreatment);
  EXPECT_TRUE(given.underAgeOfConsent);
  EXPECT_EQ(given.maxAdContentRating, "PG");
  EXPECT_TRUE(given.nonPersonalizedAds);
  // Checks the order, not just the values: the settings must be in place before the banner's and
  // the interstitial's first load, or the SDK counts that load here.
  EXPECT_EQ(rig.admob().loadsWithoutChildSettings(), 0);
  EXPECT_EQ(rig.admob().appId(), BuildSettings{}.ads.admobAppId);
  // The IDs are build settings and never written out whole.
  EXPECT_FALSE(rig.log.contains(BuildSettings{}.ads.admobAppId));
  EXPECT_FALSE(rig.log.contains(BuildSettings{}.ads.admobInterstitialUnitId));
}

}  // namespace
