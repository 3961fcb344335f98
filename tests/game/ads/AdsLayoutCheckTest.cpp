// What --check says of a layout's advert entries: an entry that is no adapter of a known network,
// and configuration values outside their enumeration, each named with file, object and field.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/Layout.h"
#include "game/GameComponents.h"
#include "game/ads/AdsLayoutCheck.h"

namespace {

// Entries name objects by their path from the root. Each list holds one good entry first and one
// faulty entry second. "Plain" carries the base component, which is no adapter, and "Nothing" has
// no components at all. The good entries give adType once by name and once by number, and both
// forms must pass.
const char* LAYOUT = R"({"objects": [
  {"name": "Ads", "components": [{"type": "AdsManager",
     "androidBannerAds": ["Ads/Good Banner", "Ads/Plain"],
     "androidInterstitialAds": ["Ads/Good Interstitial", "Ads/Nothing"]}],
   "children": [
     {"name": "Good Banner", "components": [{"type": "AdmobMethods", "configuration": {"adType": "BANNER"}}]},
     {"name": "Good Interstitial", "components": [{"type": "ChartboostMethods", "configuration": {"adType": 1}}]},
     {"name": "Plain", "components": [{"type": "BaseAdNetwork"}]},
     {"name": "Nothing"}]}]})";

TEST(AdsLayoutCheckTest, NamesEveryEntryThatIsNoAdapterOfAKnownNetwork) {
  const auto faults = game::checkAdEntries(nlohmann::json::parse(LAYOUT), "scenes/Test.json");
  // The whole list is compared, so a fault for a good entry fails too, and banner entries must be
  // reported before full-screen ones.
  EXPECT_EQ(faults,
            (std::vector<std::string>{
                "scenes/Test.json: Ads: androidBannerAds[1]: Ads/Plain is no adapter of a known ad network "
                "(AdmobMethods or ChartboostMethods)",
                "scenes/Test.json: Ads: androidInterstitialAds[1]: Ads/Nothing is no adapter of a known ad "
                "network (AdmobMethods or ChartboostMethods)"}));
}

// Entries that could never work: a Chartboost banner, and a full-screen entry whose network and
// state an earlier one has (by name or by number: MAINMENU is 1); the same network at another
// state, or another network at the same state, is fine.
TEST(AdsLayoutCheckTest, NamesEveryEntryThatCouldNeverShow) {
  // AI and CI share a state but not a network, so both pass. AV is a video, yet it clashes with AI
  // because the advert type plays no part in the comparison. CV2 gives its state as 4, the number
  // of INCENTIVE, and so clashes with CV. AB has AI's network and state too, but stands in the
  // banner list and does not count.
  const auto faults = game::checkAdEntries(nlohmann::json::parse(R"({"objects": [
    {"name": "Ads", "components": [{"type": "AdsManager",
       "androidBannerAds": ["Ads/AB", "Ads/CB"],
       "androidInterstitialAds": ["Ads/AI", "Ads/CI", "Ads/AV", "Ads/CV", "Ads/CV2"]}],
     "children": [
       {"name": "AB", "components": [{"type": "AdmobMethods", "configuration": {"adType": "BANNER", "showThisAdAt": "MAINMENU"}}]},
       {"name": "CB", "components": [{"type": "ChartboostMethods", "configuration": {"adType": "BANNER", "showThisAdAt": "MAINMENU"}}]},
       {"name": "AI", "components": [{"type": "AdmobMethods", "configuration": {"adType": "INTERSTITIAL", "showThisAdAt": "MAINMENU"}}]},
       {"name": "CI", "components": [{"type": "ChartboostMethods", "configuration": {"adType": "INTERSTITIAL", "showThisAdAt": "MAINMENU"}}]},
       {"name": "AV", "components": [{"type": "AdmobMethods", "configuration": {"adType": "VIDEO", "showThisAdAt": 1}}]},
       {"name": "CV", "components": [{"type": "ChartboostMethods", "configuration": {"adType": "VIDEO", "showThisAdAt": "INCENTIVE"}}]},
       {"name": "CV2", "components": [{"type": "ChartboostMethods", "configuration": {"adType": "VIDEO", "showThisAdAt": 4}}]}]}]})"),
                                           "scenes/Test.json");
  // Indexes start at 0 within their own list, and a clash is reported on the later entry and names
  // the earlier one, which keeps working.
  EXPECT_EQ(
      faults,
      (std::vector<std::string>{
          "scenes/Test.json: Ads: androidBannerAds[1]: Ads/CB is a Chartboost banner, which never shows "
          "and never fails",
          "scenes/Test.json: Ads: androidInterstitialAds[2]: Ads/AV can never become ready: Ads/AI has "
          "the same network and showThisAdAt, and the network's reports reach it first",
          "scenes/Test.json: Ads: androidInterstitialAds[4]: Ads/CV2 can never become ready: Ads/CV has "
          "the same network and showThisAdAt, and the network's reports reach it first"}));
}

TEST(AdsLayoutCheckTest, AnUnknownTypeStateOrNetworkTypeIsALayoutFaultByNameOrNumber) {
  // The types must be registered before parsing, or the reader would not know AdmobMethods and its
  // configuration fields.
  game::registerGameComponents();
  engine::LogCapture quiet;
  engine::Layouts layouts("", nullptr);
  struct Case {
    // A JSON object as text, spliced into the layout below as the component's configuration, so
    // each case has a single bad value.
    std::string configuration;
    std::string fault;
  };
  // The numbers 3 and 2 lie just past the highest values that the good layout at the end uses for
  // their fields, and -1 checks the lower side. A name that is not in the enumeration must be
  // refused just like a number.
  for (const Case& c :
       {Case{R"({"adType": 3})", "configuration.adType: expected enumeration value: unknown ad type 3"},
        Case{R"({"adType": "POPUP"})", "unknown ad type \"POPUP\""},
        Case{R"({"showThisAdAt": 9})",
             "configuration.showThisAdAt: expected enumeration value: unknown game state 9"},
        Case{R"({"showThisAdAt": -1})", "unknown game state -1"},
        Case{R"({"adNetworkType": 2})", "unknown ad network type 2"}}) {
    SCOPED_TRACE(c.configuration);
    std::vector<std::string> errors;
    EXPECT_FALSE(layouts.parse(
        "bad.json",
        R"({"objects": [{"name": "A", "components": [{"type": "AdmobMethods", "configuration": )" +
            c.configuration + "}]}]}",
        errors));
    // Exactly one fault for one bad value. It has to be an ASSERT, because the lines below read
    // the first element.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.fault), std::string::npos) << errors[0];
    // The fault must also say where it lies, as file, object and component, whatever the wording
    // of its reason.
    EXPECT_NE(errors[0].find("bad.json: A: AdmobMethods."), std::string::npos) << errors[0];
  }
  // Every known value by number is accepted.
  std::vector<std::string> errors;
  // Uses a fresh error list, and prints the first fault only if there is one, since front() on an
  // empty vector is undefined.
  EXPECT_TRUE(layouts.parse("good.json", R"({"objects": [{"name": "A", "components": [{"type": "AdmobMethods",
      "configuration": {"adType": 2, "showThisAdAt": 4, "adNetworkType": 1}}]}]})",
                            errors))
      << (errors.empty() ? "" : errors.front());
}

}  // namespace
