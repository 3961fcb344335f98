// The Chartboost adapter on the simulated SDK: placements by network type, "Main Menu" for
// videos, every enabled adapter hearing every callback with its own configuration, the 26
// subscriptions in their order on enable and off on disable, and every line it writes.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AdsRig.h"
#include "game/ads/ChartboostMethods.h"

using namespace game;
using namespace game::testing;
using game::ads::chartboost::CBImpressionError;
using game::ads::chartboost::CBLocation;

namespace {

// CB is built on P, so an adapter line starts with both prefixes; matching on CB picks out the
// adapter's own lines, while P followed by other text matches what the manager writes.
const std::string P = "AdsManagerX >> ";
const std::string CB = P + "Chartboost >> ";

// The callbacks in the order the adapter subscribes them.
const std::vector<std::string> CALLBACKS = {"didFailToLoadInterstitial",
                                            "didDismissInterstitial",
                                            "didCloseInterstitial",
                                            "didClickInterstitial",
                                            "didCacheInterstitial",
                                            "shouldDisplayInterstitial",
                                            "didDisplayInterstitial",
                                            "didFailToLoadMoreApps",
                                            "didDismissMoreApps",
                                            "didCloseMoreApps",
                                            "didClickMoreApps",
                                            "didCacheMoreApps",
                                            "shouldDisplayMoreApps",
                                            "didDisplayMoreApps",
                                            "didFailToLoadRewardedVideo",
                                            "didDismissRewardedVideo",
                                            "didCloseRewardedVideo",
                                            "didClickRewardedVideo",
                                            "didCacheRewardedVideo",
                                            "shouldDisplayRewardedVideo",
                                            "didCompleteRewardedVideo",
                                            "didDisplayRewardedVideo",
                                            "didCacheInPlay",
                                            "didFailToLoadInPlay",
                                            "didPauseClickForConfirmation",
                                            "willDisplayVideo"};

// Builds the journal entries expected for one full pass over the callbacks: "+" gives
// "+didFailToLoadInterstitial" first and "+willDisplayVideo" last, 26 in all. The order of
// CALLBACKS is therefore part of what is checked, on enable as on disable.
std::vector<std::string> prefixed(const std::string& sign) {
  std::vector<std::string> out;
  for (const auto& c : CALLBACKS) out.push_back(sign + c);
  return out;
}

// Copies up to count elements starting at from. Both ends are clamped to the size, so a start past
// the end gives an empty list and a generous count gives whatever is left. Callers pass a count
// larger than they expect (9 for 2, 99 for 26), so a surplus entry shows up as a mismatch instead
// of being cut off.
std::vector<std::string> slice(const std::vector<std::string>& v, size_t from, size_t count) {
  return {v.begin() + long(std::min(from, v.size())), v.begin() + long(std::min(from + count, v.size()))};
}

// Follows one interstitial from its cache request to the screen and checks that the same placement
// is used at each stage: in the adapter, in the SDK's calls and on the ad shown.
TEST(ChartboostMethodsTest, InterstitialsCacheAndShowAtThePlacementOfTheirNetworkType) {
  struct Case {
    eAdsNetworkType type;
    std::string placement;
  };
  // The third case pins the fallback: the value 5, reached by a cast, gets the cross-promotion
  // placement, so of these three types MONETIZATION alone leads to cb_rev_loop.
  for (const Case& c :
       {Case{eAdsNetworkType::MONETIZATION, "cb_rev_loop"}, Case{eAdsNetworkType::CROSSPROMO, "cb_end_loop"},
        Case{static_cast<eAdsNetworkType>(5), "cb_end_loop"}}) {
    SCOPED_TRACE(c.placement);
    // A new rig for each case keeps the SDK's call list empty at the start; the comparison of the
    // whole list below depends on that.
    AdsRig rig;
    auto& ad =
        rig.add<ChartboostMethods>("interstitial", eAdsType::INTERSTITIAL, eGameStates::MAINMENU, c.type);
    rig.startAndLoad();
    EXPECT_EQ(ad.placement(), c.placement);
    // Readiness is required before the show request, so a failure further down points at showing
    // and not at caching.
    ASSERT_TRUE(ad.configuration.adReady());
    rig.manager->showGameStateAd(eGameStates::MAINMENU);
    rig.run(0.1);
    // The complete list is compared: one cache, then one show. A second cache request by this
    // point, or the two in the other order, would fail.
    EXPECT_EQ(rig.chartboost().calls(), (std::vector<std::string>{"cacheInterstitial " + c.placement,
                                                                  "showInterstitial " + c.placement}));
    // This has to stop the test when nothing is on screen, because the next line dereferences the
    // pointer.
    ASSERT_NE(rig.screen().fullScreen(), nullptr);
    EXPECT_EQ(rig.screen().fullScreen()->placement, c.placement);
  }
}

// The same call has two outcomes, depending on what the SDK holds: with no video cached, showAd
// asks for one and shows nothing; with one cached, it shows it.
TEST(ChartboostMethodsTest, AVideoShowAdWithNothingCachedCachesOneAndItsCacheMakesTheEntryReady) {
  AdsRig rig;
  auto& video = rig.add<ChartboostMethods>("video", eAdsType::VIDEO);
  // Ads-free for the run: no start-up caching, so nothing is cached.
  rig.world->provide(std::make_shared<AdvertsForThisRun>(AdvertsForThisRun{.adsFree = true}));
  rig.frame();
  // The starting condition has to hold, or the first showAd would show a video and the cache
  // branch would go untested.
  ASSERT_FALSE(rig.chartboost().hasRewardedVideo(CBLocation::mainMenu()));
  video.showAd();
  // The list holds this one request, which also proves that start-up asked for nothing.
  EXPECT_EQ(rig.chartboost().calls(), std::vector<std::string>{"cacheRewardedVideo Main Menu"});
  EXPECT_EQ(rig.screen().fullScreen(), nullptr);
  // Runs just past the simulated load time, so the answer to the cache request has arrived before
  // readiness is checked.
  rig.run(LOAD_SECONDS + 0.1);
  EXPECT_EQ(rig.countLine(CB + "didCacheRewardedVideo: Main Menu"), 1u);
  EXPECT_TRUE(video.configuration.adReady());
  // Now cached: the next ShowAd shows it.
  video.showAd();
  rig.run(0.1);
  ASSERT_NE(rig.screen().fullScreen(), nullptr);
  EXPECT_EQ(rig.screen().fullScreen()->kind, "Rewarded video");
}

// The SDK's callbacks reach both adapters whatever their ad type, and each reacts from its own
// configuration. The video adapter is marked ready by an interstitial's cache as well, and it
// answers an interstitial's closing with a request of its own.
TEST(ChartboostMethodsTest, EveryEnabledAdapterAnswersEveryCallbackWithItsOwnConfiguration) {
  AdsRig rig;
  auto& interstitial =
      rig.add<ChartboostMethods>("interstitial", eAdsType::INTERSTITIAL, eGameStates::MAINMENU);
  auto& video = rig.add<ChartboostMethods>("video", eAdsType::VIDEO, eGameStates::GAMEOVER,
                                           eAdsNetworkType::CROSSPROMO);
  rig.frame();
  // Start-up lines are dropped here, so the counts below belong to the single callback raised
  // next.
  rig.log.clear();
  rig.chartboost().didCacheInterstitial.raise(CBLocation::locationFromName("cb_rev_loop"));
  // Two lines for one raise, one from each adapter. The manager's lines that follow differ, since
  // they name the ad type and state of the adapter that reported.
  EXPECT_EQ(rig.countLine(CB + "didCacheInterstitial: cb_rev_loop"), 2u);
  EXPECT_EQ(rig.countLine(P + "InterstitialAdReady of Chartboost Interstitial Ad for State = Main Menu"), 1u);
  EXPECT_EQ(rig.countLine(P + "InterstitialAdReady of Chartboost Video Ad for State = Game Over"), 1u);
  EXPECT_TRUE(interstitial.configuration.adReady());
  EXPECT_TRUE(video.configuration.adReady());

  // One closed interstitial: each caches an interstitial at its own placement.
  const size_t before = rig.chartboost().calls().size();
  rig.chartboost().didCloseInterstitial.raise(CBLocation::locationFromName("cb_rev_loop"));
  // The second request goes to cb_end_loop although the callback named cb_rev_loop: the placement
  // comes from the adapter's own network type and not from the location handed in. The order is
  // that in which the adapters were added.
  EXPECT_EQ(slice(rig.chartboost().calls(), before, 9),
            (std::vector<std::string>{"cacheInterstitial cb_rev_loop", "cacheInterstitial cb_end_loop"}));
}

// Takes one adapter through enable, disable, enable and destruction, reading the SDK's
// subscription journal after each switch. The journal grows by 26 entries at each step, which is
// where the offsets below come from.
TEST(ChartboostMethodsTest, SubscribesTheCallbacksInOrderWhenEnabledAndDropsThemWhenDisabled) {
  AdsRig rig;
  // Taken before the adapter is added, so the offsets hold even if the journal already has
  // entries.
  const size_t start = rig.chartboost().subscriptionJournal().size();
  auto& ad = rig.add<ChartboostMethods>("interstitial", eAdsType::INTERSTITIAL);
  // No frame has run yet: the subscriptions are made while the component is being added.
  EXPECT_EQ(slice(rig.chartboost().subscriptionJournal(), start, 99), prefixed("+"));

  ad.setEnabled(false);
  // The first 26 entries are the "+" ones, so the "-" entries begin at start + 26. They come in
  // the same order as the subscriptions, not reversed.
  EXPECT_EQ(slice(rig.chartboost().subscriptionJournal(), start + 26, 99), prefixed("-"));
  EXPECT_EQ(rig.chartboost().didCacheInterstitial.countFor(&ad), 0u);
  // One callback with a location and one without arguments are raised; neither may write a line
  // while the adapter is disabled.
  rig.log.clear();
  rig.chartboost().didCacheInterstitial.raise(CBLocation::locationFromName("cb_rev_loop"));
  rig.chartboost().didPauseClickForConfirmation.raise();
  EXPECT_TRUE(rig.adLines().empty());

  ad.setEnabled(true);
  // 26 added and 26 dropped put the second round at start + 52.
  EXPECT_EQ(slice(rig.chartboost().subscriptionJournal(), start + 52, 99), prefixed("+"));
  // Exactly 1 matters here: a subscription left over from the first round would make it 2, and
  // each callback would be answered twice.
  EXPECT_EQ(rig.chartboost().didCacheInterstitial.countFor(&ad), 1u);
  EXPECT_EQ(rig.chartboost().willDisplayVideo.countFor(&ad), 1u);
  rig.chartboost().didPauseClickForConfirmation.raise();
  EXPECT_EQ(rig.countLine(CB + "didPauseClickForConfirmation called"), 1u);

  // Destroyed while enabled: unsubscribed as well, and its handlers are gone.
  rig.world->destroy(ad.gameObject());
  rig.frame();
  // Counts all subscribers instead of asking for this adapter, which has been destroyed by now.
  // Zero also shows that nobody else was subscribed.
  EXPECT_EQ(rig.chartboost().didCacheInterstitial.count(), 0u);
}

// These three callbacks are questions: raise hands the handler's answer back, and a handler that
// returned false would fail here.
TEST(ChartboostMethodsTest, TheShouldDisplayQuestionsAlwaysAllow) {
  AdsRig rig;
  rig.add<ChartboostMethods>("interstitial", eAdsType::INTERSTITIAL);
  rig.frame();
  auto& cb = rig.chartboost();
  const CBLocation at = CBLocation::locationFromName("cb_rev_loop");
  EXPECT_TRUE(cb.shouldDisplayInterstitial.raise(at));
  EXPECT_TRUE(cb.shouldDisplayMoreApps.raise(at));
  EXPECT_TRUE(cb.shouldDisplayRewardedVideo.raise(at));
}

// Covers the whole round of a rewarded video: loaded, shown, closed, rewarded, and loaded again
// without a further request from the test.
TEST(ChartboostMethodsTest, ACompletedVideoRewardsThroughTheLiveManagerAndCachesAnother) {
  AdsRig rig;
  auto& video = rig.add<ChartboostMethods>("video", eAdsType::VIDEO);
  rig.startAndLoad();
  ASSERT_TRUE(video.configuration.adReady());
  // The video was added without a state, and the main menu's request still finds it.
  rig.manager->showGameStateAd(eGameStates::MAINMENU);
  rig.run(0.1);
  ASSERT_NE(rig.screen().fullScreen(), nullptr);
  // The video is given 3 s on screen before it is closed, and the test stops if the screen refuses
  // to close it.
  rig.run(3);
  ASSERT_TRUE(rig.screen().close());
  rig.run(0.1);
  EXPECT_EQ(rig.countLine(CB + "didCompleteRewardedVideo: reward 1 at location Main Menu"), 1u);
  // The adapter's line alone would not prove the reward; the manager's own count shows that the
  // completion got through to it.
  EXPECT_EQ(rig.manager->rewardedVideosCompleted(), 1);
  // Looks at the last call, since the first caching and the showing come before it. The new
  // request leads to a ready entry again once the load time has passed.
  EXPECT_EQ(rig.chartboost().calls().back(), "cacheRewardedVideo Main Menu");
  rig.run(LOAD_SECONDS);
  EXPECT_TRUE(video.configuration.adReady());
}

TEST(ChartboostMethodsTest, NothingIsCachedBeforeTheSdkIsStartedAndNothingIsTriedAgain) {
  BuildSettings s = quickAds();
  // The settings are changed before the rig is built, because the rig receives them in its
  // constructor.
  s.ads.chartboostAppSignature.clear();  // the game scene cannot start the SDK
  AdsRig rig(s);
  auto& ad = rig.add<ChartboostMethods>("interstitial", eAdsType::INTERSTITIAL);
  rig.startAndLoad();
  // Goes 2 s beyond the usual start and load, so a delayed second attempt within that time would
  // appear in the call list.
  rig.run(2);
  EXPECT_FALSE(rig.chartboost().isInitialized());
  EXPECT_TRUE(rig.chartboost().calls().empty());
  EXPECT_FALSE(ad.configuration.adReady());
  EXPECT_TRUE(rig.log.contains("cannot start without an app ID and signature"));
}

TEST(ChartboostMethodsTest, TheSdkIsStartedWithTheChildDirectedSettingsAndTheSignatureIsNeverLogged) {
  AdsRig rig;
  // One frame with no adapter added is enough: starting the SDK does not depend on an adapter
  // being there.
  rig.frame();
  EXPECT_TRUE(rig.chartboost().isInitialized());
  // Guards the dereference that follows: without settings the optional is empty, and reading it
  // would be undefined.
  ASSERT_TRUE(rig.chartboost().childDirectedSettings().has_value());
  EXPECT_EQ(*rig.chartboost().childDirectedSettings(), ads::ChildDirectedSettings{});
  // The log is searched for the app ID as well as for the signature.
  EXPECT_FALSE(rig.log.contains(BuildSettings{}.ads.chartboostAppSignature));
  EXPECT_FALSE(rig.log.contains(BuildSettings{}.ads.chartboostAppId));
}

// The adapter is called directly, without the manager and before any frame. For a banner the first
// line is "AdsManagerX >> Chartboost >> InitNetwork Banner".
TEST(ChartboostMethodsTest, TheManagersRequestsWriteTheirLinesByAdType) {
  struct Case {
    eAdsType type;
    std::vector<std::string> lines;
  };
  for (const Case& c : {Case{eAdsType::BANNER, {"InitNetwork Banner", "ShowAd Banner", "HideAd Banner"}},
                        Case{eAdsType::INTERSTITIAL,
                             {"InitNetwork Interstitial", "ShowAd Interstitial", "HideAd Interstitial"}},
                        Case{eAdsType::VIDEO, {"InitNetwork Video", "ShowAd Video", "HideAd Video"}}}) {
    AdsRig rig;
    auto& ad = rig.add<ChartboostMethods>("ad", c.type);
    ad.initNetwork();
    ad.showAd();
    ad.hideAd();
    std::vector<std::string> expected;
    for (const auto& l : c.lines) expected.push_back(CB + l);
    // Compares the whole list of ad lines, so the three requests must write one line each, in the
    // order of the calls.
    EXPECT_EQ(rig.adLines(), expected);
  }
}

// Raises each callback on its own and compares the text to the character. The wording is uneven
// and has to stay so: the failed interstitial ends in "at location cb_rev_loop", the failed More
// Apps page in "at location: cb_rev_loop".
TEST(ChartboostMethodsTest, EveryCallbackWritesItsLineExactly) {
  const CBLocation at = CBLocation::locationFromName("cb_rev_loop");
  const CBImpressionError error = CBImpressionError::NO_AD_FOUND;
  using Sdk = ads::chartboost::ChartboostSdk;
  struct Case {
    // A function and not a pointer to the callback, because the callbacks take different
    // arguments: a location, a location with an error or a reward, or nothing.
    std::function<void(Sdk&)> raise;
    std::string line;
  };
  const std::vector<Case> cases = {
      {[&](Sdk& s) { s.didFailToLoadInterstitial.raise(at, error); },
       "didFailToLoadInterstitial: NO_AD_FOUND at location cb_rev_loop"},
      {[&](Sdk& s) { s.didDismissInterstitial.raise(at); }, "didDismissInterstitial: cb_rev_loop"},
      {[&](Sdk& s) { s.didClickInterstitial.raise(at); }, "didClickInterstitial: cb_rev_loop"},
      {[&](Sdk& s) { s.shouldDisplayInterstitial.raise(at); }, "shouldDisplayInterstitial: cb_rev_loop"},
      {[&](Sdk& s) { s.didDisplayInterstitial.raise(at); }, "didDisplayInterstitial: cb_rev_loop"},
      {[&](Sdk& s) { s.didFailToLoadMoreApps.raise(at, CBImpressionError::INTERNET_UNAVAILABLE); },
       "didFailToLoadMoreApps: INTERNET_UNAVAILABLE at location: cb_rev_loop"},
      {[&](Sdk& s) { s.didDismissMoreApps.raise(at); }, "didDismissMoreApps at location: cb_rev_loop"},
      {[&](Sdk& s) { s.didCloseMoreApps.raise(at); }, "didCloseMoreApps at location: cb_rev_loop"},
      {[&](Sdk& s) { s.didClickMoreApps.raise(at); }, "didClickMoreApps at location: cb_rev_loop"},
      {[&](Sdk& s) { s.didCacheMoreApps.raise(at); }, "didCacheMoreApps at location: cb_rev_loop"},
      {[&](Sdk& s) { s.shouldDisplayMoreApps.raise(at); }, "shouldDisplayMoreApps at location: cb_rev_loop"},
      {[&](Sdk& s) { s.didDisplayMoreApps.raise(at); }, "didDisplayMoreApps: cb_rev_loop"},
      {[&](Sdk& s) { s.didFailToLoadRewardedVideo.raise(at, error); },
       "didFailToLoadRewardedVideo: NO_AD_FOUND at location cb_rev_loop"},
      {[&](Sdk& s) { s.didDismissRewardedVideo.raise(at); }, "didDismissRewardedVideo: cb_rev_loop"},
      {[&](Sdk& s) { s.didClickRewardedVideo.raise(at); }, "didClickRewardedVideo: cb_rev_loop"},
      {[&](Sdk& s) { s.shouldDisplayRewardedVideo.raise(at); }, "shouldDisplayRewardedVideo: cb_rev_loop"},
      {[&](Sdk& s) { s.didCompleteRewardedVideo.raise(at, 3); },
       "didCompleteRewardedVideo: reward 3 at location cb_rev_loop"},
      {[&](Sdk& s) { s.didDisplayRewardedVideo.raise(at); }, "didDisplayRewardedVideo: cb_rev_loop"},
      {[&](Sdk& s) { s.didCacheInPlay.raise(at); }, "didCacheInPlay called: cb_rev_loop"},
      {[&](Sdk& s) { s.didFailToLoadInPlay.raise(at, error); },
       "didFailToLoadInPlay: NO_AD_FOUND at location: cb_rev_loop"},
      {[&](Sdk& s) { s.didPauseClickForConfirmation.raise(); }, "didPauseClickForConfirmation called"},
      {[&](Sdk& s) { s.willDisplayVideo.raise(at); }, "willDisplayVideo: cb_rev_loop"},
      // These three go on to the manager or the SDK; only their first line is theirs.
      {[&](Sdk& s) { s.didCloseInterstitial.raise(at); }, "didCloseInterstitial: cb_rev_loop"},
      {[&](Sdk& s) { s.didCacheInterstitial.raise(at); }, "didCacheInterstitial: cb_rev_loop"},
      {[&](Sdk& s) { s.didCloseRewardedVideo.raise(at); }, "didCloseRewardedVideo: cb_rev_loop"},
      {[&](Sdk& s) { s.didCacheRewardedVideo.raise(at); }, "didCacheRewardedVideo: cb_rev_loop"},
  };
  // Catches a callback that was added to one list and forgotten in the other. It compares the
  // sizes only, so a case entered twice in place of another would pass.
  ASSERT_EQ(cases.size(), CALLBACKS.size());
  // The second round runs the same callbacks with the debug flag off and expects no line at all
  // from the adapter.
  for (const bool debug : {true, false}) {
    AdsRig rig(quickAds(), debug);
    rig.add<ChartboostMethods>("ad", eAdsType::BANNER);  // a banner entry: no manager line follows
    rig.frame();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.line);
      // Clears what the previous callback left, so each case is judged by its own output.
      rig.log.clear();
      c.raise(rig.chartboost());
      // Keeps the lines that begin with the adapter's prefix; some callbacks also cause lines from
      // elsewhere, and those are not under test here.
      std::vector<std::string> mine;
      for (const auto& l : rig.log.texts())
        if (l.rfind(CB, 0) == 0) mine.push_back(l);
      EXPECT_EQ(mine, debug ? std::vector<std::string>{CB + c.line} : std::vector<std::string>{});
    }
  }
}

}  // namespace
