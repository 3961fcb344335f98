// The game as a child gets it, end to end: the first start's privacy link waits at the
// grown-ups' gate, whose digits replay from --seed in a scripted run; a plain run has no
// developer's screenshot tool; a bad store pattern is refused at start; --check refuses settings
// outside the children's rules, and a bad privacy address stays closed; a --script that is not a
// regular file of a script's size stops the start.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameRun.h"
#include "engine/base/SecretDigits.h"

namespace {

namespace fs = std::filesystem;
using e2e::Outcome;
using e2e::readFile;
using e2e::writeFile;
using SafetyRunTest = e2e::GameRunTest;

const fs::path SOURCE = SPA_SOURCE_DIR;
const std::string PRIVACY = "https://sparklespa.example/privacy";

// A tap at a point of the 1280 x 720 view.
std::string tap(double at, int x, int y) {
  std::ostringstream s;
  s << "at " << at << " press " << x << " " << y << "\nwait 0.1\nrelease " << x << " " << y << "\n";
  return s.str();
}

void expectInOrder(const std::string& log, const std::vector<std::string>& expected) {
  size_t at = 0;
  for (const std::string& line : expected) {
    const size_t next = log.find(line, at);
    ASSERT_NE(next, std::string::npos) << "missing, or out of order: " << line << "\n" << log;
    at = next + line.size();
  }
}

// Where the gate's keys and tick are on the 1280 x 720 view (pieces/GrownUpGate.json).
std::pair<int, int> keyAt(int digit) {
  const int column = digit == 0 ? 4 : (digit - 1) % 5;
  const int row = digit == 0 || digit > 5 ? 1 : 0;
  return {380 + 130 * column, 340 + 112 * row};
}
constexpr int TICK_X = 640, TICK_Y = 575;
constexpr int PRIVACY_X = 640, PRIVACY_Y = 505;  // the consent popup's link

// The first start: the privacy link, a picture of the gate, then `answer` typed and the tick.
std::string privacyScript(const std::vector<int>& answer) {
  std::string script = tap(1, PRIVACY_X, PRIVACY_Y);
  script += "at 1.5 screenshot gate\n";
  double t = 2;
  for (int d : answer) {
    const auto [x, y] = keyAt(d);
    script += tap(t, x, y);
    t += 0.4;
  }
  script += tap(t, TICK_X, TICK_Y);
  script += "at " + std::to_string(t + 0.5) + " screenshot after\n";
  script += "at " + std::to_string(t + 1) + " quit\n";
  return script;
}

TEST_F(SafetyRunTest, TheFirstStartsPrivacyLinkShowsTheGateAndAnsweredLogsTheLink) {
  // A scripted run's gate draws from the run's seed, so the script can answer it.
  auto digits = engine::SecretDigits::fromSeed(5);
  digits->opening();
  const std::vector<int> answer = digits->draw(4);
  writeFile(dir / "privacy.txt", privacyScript(answer));
  auto runWithSeed = [&](const std::string& seed, const std::string& name) {
    const fs::path shots = dir / name;
    fs::create_directories(shots);
    const Outcome r = run({"--headless", "--no-ads", "--seed", seed, "--data-dir", (shots / "data").string(),
                           "--script", (dir / "privacy.txt").string(), "--screenshots", shots.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return std::pair{r.err, readFile(shots / "gate.png")};
  };
  const auto [log, gate] = runWithSeed("5", "first");
  expectInOrder(log, {"link: waiting for a grown-up before " + PRIVACY + "\n", "gate: shown\n",
                      "gate: passed\n", "link: open " + PRIVACY + "\n"});
  EXPECT_EQ(log.find("screen: MainMenu"), std::string::npos) << "the consent still waits for its OK";
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
  ASSERT_FALSE(gate.empty());

  // The same seed asks the same digits (the same picture); another seed asks others.
  EXPECT_EQ(runWithSeed("5", "again").second, gate);
  const auto [otherLog, otherGate] = runWithSeed("6", "other");
  EXPECT_NE(otherGate, gate);
  EXPECT_EQ(otherLog.find("link: open"), std::string::npos) << "seed 5's answer is wrong for seed 6";
}

// Taps along every edge of the view and on the top centre, and the S key.
std::string edges(double& t) {
  std::string s;
  for (int x : {2, 320, 620, 640, 660, 960, 1278})
    for (int y : {2, 11, 718}) {
      s += tap(t, x, y);
      t += 0.15;
    }
  for (int y : {180, 360, 540})
    for (int x : {2, 1278}) {
      s += tap(t, x, y);
      t += 0.15;
    }
  s += "at " + std::to_string(t) + " key s\n";
  t += 0.3;
  return s;
}

TEST_F(SafetyRunTest, APlainRunHasNoScreenshotToolOnAnyScreen) {
  double t = 1;
  std::string script = edges(t);         // the loading screen, with the consent
  script += tap(t, 640, 585), t += 2.5;  // OK: the main menu
  script += edges(t);
  script += tap(t, 640, 510), t += 1.5;  // play: the character screen
  script += edges(t);
  script += tap(t, 940, 400), t += 1.5;  // play: the face treatment
  script += edges(t);
  script += "at " + std::to_string(t) + " key back\n", t += 1.5;  // the selection
  script += edges(t);
  for (int card = 1; card < 4; ++card) {  // the face spa, the leg spa, the body spa
    script += tap(t, 190 + 300 * card, 380), t += 1.5;
    script += edges(t);
    script += "at " + std::to_string(t) + " key back\n", t += 1.5;
  }
  script += "at " + std::to_string(t) + " quit\n";
  writeFile(dir / "edges.txt", script);
  const fs::path data = dir / "data";
  const Outcome r = run({"--headless", "--no-ads", "--seed", "3", "--data-dir", data.string(), "--script",
                         (dir / "edges.txt").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  expectInOrder(
      r.err, {"screen: MainMenu\n", "screen: Character\n", "screen: FaceTreatment\n", "screen: Selection\n",
              "Lvl name FACESPA\n", "Lvl name LEGSPA\n", "Lvl name BODYSPA\n"});
  EXPECT_EQ(r.err.find("Screenshot captured"), std::string::npos) << r.err;
  std::vector<std::string> pictures;
  if (fs::is_directory(data / "Sparkle Spa"))
    for (const auto& e : fs::directory_iterator(data / "Sparkle Spa"))
      pictures.push_back(e.path().filename().string());
  EXPECT_TRUE(pictures.empty()) << pictures.size() << " pictures, the first " << pictures.front();

  // The control: a developer's run of the main menu's part has the tool, at that very spot.
  double d = 1;
  std::string dev = tap(d, 640, 585);
  d += 2.5;
  dev += tap(d, 640, 11);
  dev += "at " + std::to_string(d + 0.5) + " quit\n";
  writeFile(dir / "dev.txt", dev);
  for (const std::vector<std::string>& flags :
       {std::vector<std::string>{"--developer"},
        std::vector<std::string>{"--screenshots", (dir / "shots").string()}}) {
    SCOPED_TRACE(flags[0]);
    const fs::path devData = dir / ("dev" + flags[0]);
    std::vector<std::string> args = {"--headless",     "--no-ads", "--data-dir",
                                     devData.string(), "--script", (dir / "dev.txt").string()};
    args.insert(args.end(), flags.begin(), flags.end());
    const Outcome developer = run(args);
    ASSERT_EQ(developer.exitCode, 0) << developer.err;
    EXPECT_NE(developer.err.find("Screenshot captured"), std::string::npos) << developer.err;
    EXPECT_TRUE(fs::exists(devData / "Sparkle Spa" / "Screenshot0.png"));
  }
}

TEST_F(SafetyRunTest, AStorePatternThatWouldNotMakeAWebAddressFailsTheCheckAndIsRefusedAtStartInOneLine) {
  const fs::path copy = dir / "assets";
  fs::copy(SOURCE / "assets", copy, fs::copy_options::recursive);
  writeFile(copy / "settings.json", R"({"storeWebPattern": "file:///tmp/{id}"})");
  const Outcome check = run({"--check", "--assets", copy.string()});
  EXPECT_EQ(check.exitCode, 1) << check.out;
  EXPECT_NE(check.out.find("settings.json: storeWebPattern \"file:///tmp/{id}\""), std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("1 fault"), std::string::npos) << check.out;

  const Outcome start =
      run({"--headless", "--frames", "3", "--assets", copy.string(), "--data-dir", (dir / "data").string()});
  EXPECT_EQ(start.exitCode, 0) << start.err;
  size_t lines = 0;
  for (const std::string& line : e2e::lines(start.err))
    lines += line.find("storeWebPattern") != std::string::npos;
  EXPECT_EQ(lines, 1u) << start.err;
  EXPECT_NE(start.err.find("refused, so a market link opens nothing on a desktop"), std::string::npos)
      << start.err;
}

TEST_F(SafetyRunTest, CheckFindsAButtonThatNothingCanPress) {
  const fs::path copy = dir / "assets";
  fs::copy(SOURCE / "assets", copy, fs::copy_options::recursive);
  // The consent's privacy link as it once was: words that take no press, over the popup's panel.
  std::string loading = readFile(copy / "layouts" / "scenes" / "Loading.json");
  const std::string target = "\"color\": \"#E8608A\",\n         \"raycastTarget\": true";
  ASSERT_NE(loading.find(target), std::string::npos);
  loading.replace(loading.find(target), target.size(), "\"color\": \"#E8608A\"");
  writeFile(copy / "layouts" / "scenes" / "Loading.json", loading);
  const Outcome check = run({"--check", "--assets", copy.string()});
  EXPECT_EQ(check.exitCode, 1) << check.out;
  EXPECT_NE(check.out.find("scenes/Loading.json: Canvas/Consent Popup/Privacy Link: a Button with no raycast "
                           "target on it or under it can never be pressed"),
            std::string::npos)
      << check.out;
  EXPECT_NE(check.out.find("1 fault"), std::string::npos) << check.out;
}

TEST_F(SafetyRunTest, CheckRefusesSettingsOutsideTheChildrensRulesUnlessTheBuildIsNotForChildren) {
  const fs::path copy = dir / "assets";
  fs::copy(SOURCE / "assets", copy, fs::copy_options::recursive);
  const std::string outside =
      R"("childDirectedTreatment": false, "underAgeOfConsent": false, "nonPersonalizedAds": false,
      "maxAdContentRating": "MA", "grownUpGate": false)";
  writeFile(copy / "settings.json",
            "{" + outside + R"(, "privacyPolicyUrl": "https://x.example/\u0000evil"})");
  const Outcome check = run({"--check", "--assets", copy.string()});
  EXPECT_EQ(check.exitCode, 1) << check.out;
  for (const char* line :
       {"settings.json: privacyPolicyUrl \"https://x.example/\\x00evil\" is not an http or https address",
        "settings.json: maxAdContentRating \"MA\" is above G",
        "settings.json: childDirectedTreatment is false", "settings.json: underAgeOfConsent is false",
        "settings.json: nonPersonalizedAds is false", "settings.json: grownUpGate is false"})
    EXPECT_NE(check.out.find(line), std::string::npos) << line << "\n" << check.out;
  EXPECT_EQ(check.out.find('\0'), std::string::npos) << "a NUL cut a line short";
  EXPECT_NE(check.out.find("6 faults"), std::string::npos) << check.out;

  writeFile(copy / "settings.json", "{" + outside + R"(, "notForChildren": true})");
  const Outcome adults = run({"--check", "--assets", copy.string()});
  EXPECT_EQ(adults.exitCode, 0) << adults.out;
  EXPECT_NE(adults.out.find("no faults"), std::string::npos) << adults.out;
}

TEST_F(SafetyRunTest, ABadPrivacyAddressIsRefusedAtStartAndItsLinkStaysClosed) {
  const fs::path copy = dir / "assets";
  fs::copy(SOURCE / "assets", copy, fs::copy_options::recursive);
  writeFile(copy / "settings.json", R"({"privacyPolicyUrl": "https:evil"})");
  writeFile(dir / "privacy.txt", tap(1, PRIVACY_X, PRIVACY_Y) + "at 2 quit\n");
  const Outcome r = run({"--headless", "--no-ads", "--assets", copy.string(), "--data-dir",
                         (dir / "data").string(), "--script", (dir / "privacy.txt").string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  expectInOrder(
      r.err,
      {"settings.json: privacyPolicyUrl \"https:evil\" is not an http or https address; refused",
       "link: refused \"https:evil\": settings.json's privacyPolicyUrl is not an http or https address"});
  EXPECT_EQ(r.err.find("gate: shown"), std::string::npos) << "a refused link never reaches the gate";
  EXPECT_EQ(r.err.find("link: open"), std::string::npos) << r.err;
}

TEST_F(SafetyRunTest, AScriptThatIsNotARegularFileOfAScriptsSizeStopsTheStart) {
  fs::create_directories(dir / "folder");
  std::ofstream(dir / "big.txt").close();
  fs::resize_file(dir / "big.txt", uintmax_t(1) << 30);  // sparse
  struct Case {
    fs::path script;
    std::string line;
  };
  const Case cases[] = {
      {dir / "folder", (dir / "folder").string() + ": not a script file (a folder, a device or a pipe)"},
      {"/dev/zero", "/dev/zero: not a script file (a folder, a device or a pipe)"},
      {dir / "big.txt",
       (dir / "big.txt").string() + ": the script is 1073741824 bytes, more than the 2097152"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script.string());
    const Outcome r =
        run({"--headless", "--script", c.script.string(), "--data-dir", (dir / "data").string()});
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find(c.line), std::string::npos) << r.err;
  }
}

}  // namespace
