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
  EXPECT_EQ(faults, (std::vector<std::string>{
                        "scenes/Test.json: Ads: androidBannerAds[1]: Ads/Plain is no adapter of a known ad network "
                        "(AdmobMethods or ChartboostMethods)",
                        "scenes/Test.json: Ads: androidInterstitialAds[1]: Ads/Nothing is no adapter of a known ad "
                        "network (AdmobMethods or ChartboostMethods)"}));
}

TEST(AdsLayoutCheckTest, AnUnknownTypeStateOrNetworkTypeIsALayoutFaultByNameOrNumber) {
  game::registerGameComponents();
  engine::LogCapture quiet;
  engine::Layouts layouts("", nullptr);
  struct Case {
    std::string configuration;
    std::string fault;
  };
  for (const Case& c : {Case{R"({"adType": 3})", "configuration.adType: expected enumeration value: unknown ad type 3"},
                        Case{R"({"adType": "POPUP"})", "unknown ad type \"POPUP\""},
                        Case{R"({"showThisAdAt": 9})", "configuration.showThisAdAt: expected enumeration value: unknown game state 9"},
                        Case{R"({"showThisAdAt": -1})", "unknown game state -1"},
                        Case{R"({"adNetworkType": 2})", "unknown ad network type 2"}}) {
    SCOPED_TRACE(c.configuration);
    std::vector<std::string> errors;
    EXPECT_FALSE(layouts.parse("bad.json", R"({"objects": [{"name": "A", "components": [{"type": "AdmobMethods", "configuration": )" +
                                               c.configuration + "}]}]}",
                               errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.fault), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("bad.json: A: AdmobMethods."), std::string::npos) << errors[0];
  }
  // Every known value by number is accepted.
  std::vector<std::string> errors;
  EXPECT_TRUE(layouts.parse("good.json", R"({"objects": [{"name": "A", "components": [{"type": "AdmobMethods",
      "configuration": {"adType": 2, "showThisAdAt": 4, "adNetworkType": 1}}]}]})",
                            errors))
      << (errors.empty() ? "" : errors.front());
}

}  // namespace
