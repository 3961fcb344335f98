// What --check says about the build settings: a malformed package identifier, a privacy address
// that is not http(s), a store pattern without its identifier mark or whose address is not http(s).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "game/core/BuildSettings.h"

namespace game {
namespace {

// Fills a BuildSettings with one combination of values at a time and compares what faults()
// returns, then, in the second test, reads settings from files through load. A fault is a line
// that starts with the name of its field, and good values give an empty list. Each field is judged
// for itself, so a bad identifier does not bring a fault for the pattern it is put into.
TEST(BuildSettingsCheckTest, FaultsByValue) {
  struct Case {
    const char* package;
    const char* privacy;
    const char* pattern;
    std::vector<std::string> faults;  // the start of each line
  };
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
    // The sizes must match before the loop, which uses one index for both lists.
    ASSERT_EQ(faults.size(), c.faults.size()) << (faults.empty() ? "" : faults[0]);
    // The faults come in the order package, privacy, pattern. Each must begin with the field's
    // name, a space and a quotation mark, such as packageIdentifier ", so a longer field name
    // would not match.
    for (size_t i = 0; i < faults.size(); ++i) EXPECT_EQ(faults[i].rfind(c.faults[i] + " \"", 0), 0u) << faults[i];
  }
}

TEST(BuildSettingsCheckTest, TheFileReadsTheGateAndThePatternAndTheShippedOneIsClean) {
  // The process number in the name keeps test processes that run side by side out of each other's
  // folder.
  const auto dir = std::filesystem::temp_directory_path() / ("spa-build-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The stream is a temporary, so it is closed and the text written out at the end of this
  // statement, before load opens the file.
  std::ofstream(dir / "settings.json") << R"({"grownUpGate": false, "storeWebPattern": "https://s.example/{id}"})";
  const BuildSettings s = BuildSettings::load(dir / "settings.json");
  EXPECT_FALSE(s.grownUpGate);
  EXPECT_EQ(s.storeWebPattern, "https://s.example/{id}");
  std::ofstream(dir / "settings.json") << R"({"grownUpGate": "no"})";
  // Starts only now, so the message looked for below comes from the second file.
  engine::LogCapture log;
  EXPECT_TRUE(BuildSettings::load(dir / "settings.json").grownUpGate) << "a bad value keeps the gate";
  EXPECT_TRUE(log.contains("grownUpGate must be true or false"));
  std::filesystem::remove_all(dir);

  // Reads the settings from the source tree, so a faulty edit to that file fails this test.
  const BuildSettings shipped = BuildSettings::load(std::filesystem::path(SPA_SOURCE_DIR) / "assets/settings.json");
  EXPECT_TRUE(shipped.faults().empty());
  EXPECT_TRUE(shipped.grownUpGate);
}

}  // namespace
}  // namespace game
