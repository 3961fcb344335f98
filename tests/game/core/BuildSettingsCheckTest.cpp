// What --check says about the build settings: a malformed package identifier, a privacy address
// that is not http(s), a store pattern without its identifier mark or whose address is not http(s),
// and every value that takes the game out of the children's rules.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "game/core/BuildSettings.h"

namespace game {
namespace {

// Each row puts its three values straight into a default BuildSettings, without going through
// JSON, and faults() must give back exactly the expected lines in the expected order. The
// children's switches and the advert rating stay at their defaults, so a default that broke those
// rules would add a line to each row and fail it.
TEST(BuildSettingsCheckTest, FaultsByValue) {
  struct Case {
    const char* package;
    const char* privacy;
    const char* pattern;
    std::vector<std::string> faults;  // the start of each line
  };
  // These are the setting names that open a fault line. The check below adds a space and a
  // quotation mark, so "sparklespa" has to give a line starting with packageIdentifier "
  const std::string PKG = "packageIdentifier", PRIV = "privacyPolicyUrl", PAT = "storeWebPattern";
  const char* goodPattern = "https://play.google.com/store/apps/details?id={id}";
  const std::vector<Case> cases = {
      {"com.sparklespa.kids", "https://sparklespa.example/privacy", goodPattern, {}},
      {"a.b", "http://x.example", goodPattern, {}},
      {"com.spa_2.Kids9", "https://x.example:8080/p?q=1#top", goodPattern, {}},
      {"sparklespa", "https://x.example/", goodPattern, {PKG}},  // one name only
      {"com..kids", "https://x.example/", goodPattern, {PKG}},
      {"com.2spa.kids", "https://x.example/", goodPattern, {PKG}},  // a name starts with a letter
      {"com.spa-kids", "https://x.example/", goodPattern, {PKG}},
      {"com.spa.kids&x=1", "https://x.example/", goodPattern, {PKG}},
      {".com.spa", "https://x.example/", goodPattern, {PKG}},
      {"com.spa.", "https://x.example/", goodPattern, {PKG}},
      {"", "https://x.example/", goodPattern, {PKG}},
      {"com.spa", "ftp://x.example/privacy", goodPattern, {PRIV}},
      {"com.spa", "file:///etc/privacy.html", goodPattern, {PRIV}},
      {"com.spa", "javascript:alert(1)", goodPattern, {PRIV}},
      {"com.spa", "https://", goodPattern, {PRIV}},
      {"com.spa", "https://x.example/a b", goodPattern, {PRIV}},
      {"com.spa", "sparklespa.example/privacy", goodPattern, {PRIV}},
      {"com.spa", "https://x.example/", "https://store.example/apps", {PAT}},
      {"com.spa", "https://x.example/", "market://details?id={id}", {PAT}},
      // What the pattern makes of the identifier must be a web address.
      {"com.spa", "https://x.example/", "file:///tmp/{id}", {PAT}},
      {"com.spa", "https://x.example/", "{id}", {PAT}},
      {"com.spa", "https://x.example/", "{id}://x.example/", {PAT}},
      {"com.spa", "https://x.example/", "javascript:open('{id}')", {PAT}},
      {"com.spa", "https://x.example/", "https://{id}/", {}},
      {"com.spa", "https://x.example/", "https://s.example/{id}\t", {PAT}},
      {"com.spa;x y", "https://x.example/", goodPattern, {PKG}},  // the identifier's fault alone
      {"bad", "ftp://x", "none", {PKG, PRIV, PAT}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.package) + " | " + c.privacy + " | " + c.pattern);
    BuildSettings s;
    s.packageIdentifier = c.package;
    s.privacyPolicyUrl = c.privacy;
    s.storeWebPattern = c.pattern;
    const std::vector<std::string> faults = s.faults();
    // This has to be an ASSERT, because the loop below uses the same index in both lists and a
    // longer result would read past the end of c.faults. The message shows the first fault only
    // when there is one.
    ASSERT_EQ(faults.size(), c.faults.size()) << (faults.empty() ? "" : faults[0]);
    for (size_t i = 0; i < faults.size(); ++i)
      EXPECT_EQ(faults[i].rfind(c.faults[i] + " \"", 0), 0u) << faults[i];
  }
}

// Three loads go through BuildSettings::load: a file of good values, one whose gate has the wrong
// type, and the settings file in the source tree. The log is captured only from the second load
// on, so the message looked for belongs to the bad gate value.
TEST(BuildSettingsCheckTest, TheFileReadsTheGateAndThePatternAndTheShippedOneIsClean) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folder.
  const auto dir = std::filesystem::temp_directory_path() / ("spa-build-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // load() opens the file.
  std::ofstream(dir / "settings.json")
      << R"({"grownUpGate": false, "storeWebPattern": "https://s.example/{id}"})";
  const BuildSettings s = BuildSettings::load(dir / "settings.json");
  EXPECT_FALSE(s.grownUpGate);
  EXPECT_EQ(s.storeWebPattern, "https://s.example/{id}");
  std::ofstream(dir / "settings.json") << R"({"grownUpGate": "no"})";
  engine::LogCapture log;
  EXPECT_TRUE(BuildSettings::load(dir / "settings.json").grownUpGate) << "a bad value keeps the gate";
  EXPECT_TRUE(log.contains("grownUpGate must be true or false"));
  std::filesystem::remove_all(dir);

  const BuildSettings shipped =
      BuildSettings::load(std::filesystem::path(SPA_SOURCE_DIR) / "assets/settings.json");
  EXPECT_TRUE(shipped.faults().empty());
  // The gate needs its own check: faults() says nothing about a false gate when notForChildren is
  // true, as a row of the next test shows, so an empty list alone does not prove that the gate is
  // on.
  EXPECT_TRUE(shipped.grownUpGate);
}

// The settings file as written against its faults, one JSON text a case, so each value goes the
// way the app reads it: "childDirectedTreatment is false", "maxAdContentRating \"MA\"", ...
TEST(BuildSettingsCheckTest, ChildrensRulesAndAddressesByValue) {
  struct Case {
    std::string json;
    std::vector<std::string> faults;  // the start of each line, in order
  };
  // It begins with the quotation mark that closes the value, so a row adds it to an open one:
  // maxAdContentRating "PG plus this gives the whole line.
  const std::string ABOVE_G = "\" is above G: a children's game asks for adverts for everyone";
  const std::vector<Case> cases = {
      {R"({})", {}},
      {R"({"childDirectedTreatment": true, "underAgeOfConsent": true, "nonPersonalizedAds": true,
           "maxAdContentRating": "G", "grownUpGate": true, "notForChildren": false})",
       {}},
      {R"({"childDirectedTreatment": false})", {"childDirectedTreatment is false"}},
      {R"({"underAgeOfConsent": false})", {"underAgeOfConsent is false"}},
      {R"({"nonPersonalizedAds": false})", {"nonPersonalizedAds is false"}},
      {R"({"grownUpGate": false})", {"grownUpGate is false"}},
      {R"({"maxAdContentRating": "PG"})", {"maxAdContentRating \"PG" + ABOVE_G}},
      {R"({"maxAdContentRating": "T"})", {"maxAdContentRating \"T" + ABOVE_G}},
      {R"({"maxAdContentRating": "MA"})", {"maxAdContentRating \"MA" + ABOVE_G}},
      {R"({"maxAdContentRating": "XYZ"})", {"maxAdContentRating \"XYZ\" is not a rating (G, PG, T or MA)"}},
      {R"({"maxAdContentRating": "g"})", {"maxAdContentRating \"g\" is not a rating"}},
      {R"({"maxAdContentRating": ""})", {"maxAdContentRating \"\" is not a rating"}},
      {R"({"childDirectedTreatment": false, "underAgeOfConsent": false, "nonPersonalizedAds": false,
           "maxAdContentRating": "MA", "grownUpGate": false})",
       {"maxAdContentRating \"MA\" is above G", "childDirectedTreatment is false",
        "underAgeOfConsent is false", "nonPersonalizedAds is false", "grownUpGate is false"}},
      // A build that says it is not for children may: only an unknown rating is still a fault.
      {R"({"notForChildren": true, "childDirectedTreatment": false, "underAgeOfConsent": false,
           "nonPersonalizedAds": false, "maxAdContentRating": "MA", "grownUpGate": false})",
       {}},
      {R"({"notForChildren": true, "maxAdContentRating": "XYZ"})",
       {"maxAdContentRating \"XYZ\" is not a rating"}},
      // A switch that is not true or false keeps the children's rules.
      {R"({"notForChildren": "yes", "grownUpGate": false})", {"grownUpGate is false"}},
      {R"({"notForChildren": 1, "nonPersonalizedAds": false})", {"nonPersonalizedAds is false"}},
      // Addresses: each line quotes the value with every byte outside printable ASCII as \xNN.
      {R"({"privacyPolicyUrl": "market://details?id=com.sparklespa.kids"})",
       {"privacyPolicyUrl \"market://details?id=com.sparklespa.kids\" is not an http or https address"}},
      {R"({"privacyPolicyUrl": "https:evil"})",
       {"privacyPolicyUrl \"https:evil\" is not an http or https address"}},
      {R"({"privacyPolicyUrl": "https://x.example/a b"})", {"privacyPolicyUrl \"https://x.example/a b\""}},
      {R"({"privacyPolicyUrl": "https://x.example/\u0085"})",
       {"privacyPolicyUrl \"https://x.example/\\xC2\\x85\""}},
      {R"({"privacyPolicyUrl": "https://x.example/\u0000evil"})",
       {"privacyPolicyUrl \"https://x.example/\\x00evil\""}},
      {R"({"privacyPolicyUrl": "https://x.example/\u00e9"})",
       {"privacyPolicyUrl \"https://x.example/\\xC3\\xA9\""}},
      {R"({"privacyPolicyUrl": "https://x.example/\u007f"})",
       {"privacyPolicyUrl \"https://x.example/\\x7F\""}},
      {R"({"privacyPolicyUrl": "https://x.example\\u2215evil"})",
       {"privacyPolicyUrl \"https://x.example\\x5Cu2215evil\""}},
      {R"({"packageIdentifier": "market://details?id=x.y"})",
       {"packageIdentifier \"market://details?id=x.y\""}},
      {R"({"packageIdentifier": "com.spa&referrer=x"})", {"packageIdentifier \"com.spa&referrer=x\""}},
      {R"({"packageIdentifier": "com.spa kids"})", {"packageIdentifier \"com.spa kids\""}},
      {R"({"packageIdentifier": "com.spa\u0000.kids"})", {"packageIdentifier \"com.spa\\x00.kids\""}},
      {R"({"packageIdentifier": "com.spa\u0085kids"})", {"packageIdentifier \"com.spa\\xC2\\x85kids\""}},
  };
  const auto dir = std::filesystem::temp_directory_path() / ("spa-build-rules-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Each case writes over the same file. Truncating leaves no tail of a longer text before it,
    // and binary mode keeps the bytes as they stand in the row.
    std::ofstream(dir / "settings.json", std::ios::binary | std::ios::trunc) << c.json;
    engine::LogCapture log;
    const BuildSettings s = BuildSettings::load(dir / "settings.json");
    const std::vector<std::string> faults = s.faults();
    ASSERT_EQ(faults.size(), c.faults.size()) << (faults.empty() ? "" : faults[0]);
    for (size_t i = 0; i < faults.size(); ++i) {
      EXPECT_EQ(faults[i].rfind(c.faults[i], 0), 0u) << faults[i];
      // A fault line must be printable ASCII throughout, whatever bytes the setting held. The cast
      // makes a byte such as 0xC2 compare as 194, where a signed char would give -62.
      for (char ch : faults[i])
        EXPECT_TRUE(static_cast<unsigned char>(ch) >= 0x20 && static_cast<unsigned char>(ch) < 0x7f)
            << faults[i];
    }
    // What is refused at start: the privacy link and the store link of a bad address, exactly.
    std::vector<std::string> refused;
    // Only the addresses are compared; the reason that comes with each is left aside.
    for (const auto& [url, why] : s.refusedLinks()) refused.push_back(url);
    // The expected refusals follow from the expected faults. A rating or a switch adds nothing
    // here, so a row with only such faults must have no link refused.
    std::vector<std::string> expected;
    for (const std::string& f : c.faults) {
      if (f.rfind("privacyPolicyUrl", 0) == 0) expected.push_back(s.privacyPolicyUrl);
      // A bad identifier is refused as the store address built from it, since that is the link
      // that would be opened.
      if (f.rfind("packageIdentifier", 0) == 0) expected.push_back(s.storeUrl());
    }
    EXPECT_EQ(refused, expected);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace game
