// The parents' corner as a parent meets it: the small button on the main menu, the grown-ups'
// gate, then a choice of each kind; the next start still has every one. And calm motion: the
// main menu at rest moves nothing.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameRun.h"

namespace {

namespace fs = std::filesystem;
using e2e::readFile;
using e2e::writeFile;

using ParentsCornerRunTest = e2e::GameRunTest;

std::string tap(double at, int x, int y) {
  return "at " + std::to_string(at) + " press " + std::to_string(x) + " " + std::to_string(y) +
         "\nwait 0.05\nrelease " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// The gate's key for a digit: 1 to 5 at y 340, 6 to 9 and 0 at y 452.
std::string key(double at, int digit) {
  const int column = digit == 0 ? 4 : (digit - 1) % 5;
  return tap(at, 380 + 130 * column, digit == 0 || digit > 5 ? 452 : 340);
}

// The main menu's parents button, then the gate's answer and its tick (at 640 575).
std::string intoTheCorner(double at, const std::vector<int>& digits) {
  std::string s = tap(at, 70, 70);
  for (int d : digits) s += key(at += 0.2, d);
  return s + tap(at + 0.4, 640, 575);
}

TEST_F(ParentsCornerRunTest, EveryChoiceAppliesAtOnceIsLoggedAndIsStillChosenAfterARestart) {
  const fs::path data = dir / "data";
  // A child's tap on the button meets the gate and nothing else: the cross closes it. With
  // --seed 5 the second opening asks one, nine, zero, zero.
  std::string script =
      tap(1, 640, 585) + tap(3, 70, 70) + tap(3.6, 1000, 130) + intoTheCorner(4.5, {1, 9, 0, 0});
  struct Choice {
    int x, y;
    const char* line;  // what the log says
    const char* key;   // what is stored
    int stored;
  };
  const Choice choices[] = {
      {185, 396, "settings: language fr", "language", 3},         // Français
      {806, 195, "settings: music 40 %", "musicVolume", 40},      // 40 % along the music's slider
      {878, 283, "settings: effects 70 %", "effectsVolume", 70},  // 70 % along the effects'
      {700, 371, "settings: voices 0 %", "voicesVolume", 0},      // the voices' left end
      {800, 546, "settings: calm motion on", "calmMotion", 1},    // calm motion: on
  };
  double at = 7;
  for (const Choice& c : choices) script += tap(at += 0.5, c.x, c.y);
  script += "at 10 screenshot corner\nat 10.5 quit\n";
  writeFile(dir / "choose.txt", script);
  const auto first = run({"--headless", "--no-ads", "--seed", "5", "--data-dir", data.string(), "--script",
                          (dir / "choose.txt").string(), "--screenshots", (dir / "shots").string()});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_NE(first.err.find("gate: closed; the link stays closed"), std::string::npos) << first.err;
  const size_t shown = first.err.find("corner: shown");
  ASSERT_NE(shown, std::string::npos) << first.err;
  EXPECT_LT(first.err.find("gate: passed"), shown) << "the corner only after the gate";
  EXPECT_EQ(first.err.find("corner: shown", shown + 1), std::string::npos) << "once";
  const nlohmann::json kept = nlohmann::json::parse(readFile(data / "settings.json"), nullptr, false);
  ASSERT_TRUE(kept.is_object());
  for (const Choice& c : choices) {
    SCOPED_TRACE(c.line);
    EXPECT_NE(first.err.find(std::string("[info] ") + c.line + "\n"), std::string::npos) << first.err;
    EXPECT_EQ(kept.value(c.key, -1), c.stored) << kept.dump();
  }
  EXPECT_EQ(first.err.find("[error]"), std::string::npos) << first.err;
  EXPECT_EQ(first.err.find("[warning]"), std::string::npos) << first.err;

  // The next start: French from the first screen, the choices as they were.
  writeFile(dir / "again.txt", "at 3 quit\n");
  const auto second = run({"--headless", "--no-ads", "--seed", "5", "--data-dir", data.string(), "--script",
                           (dir / "again.txt").string()});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_NE(second.err.find("app: language fr"), std::string::npos) << second.err;
  const nlohmann::json again = nlohmann::json::parse(readFile(data / "settings.json"), nullptr, false);
  for (const Choice& c : choices) EXPECT_EQ(again.value(c.key, -1), c.stored) << c.key;
}

// Two screenshots of the main menu at rest, half a second apart: with calm motion they are
// the same picture, without it the title and the play button pulse between them.
TEST_F(ParentsCornerRunTest, WithCalmMotionNothingOnTheMainMenuMovesAtRest) {
  struct Case {
    int calmMotion;
    bool still;
  };
  for (const Case& c : {Case{1, true}, Case{2, false}, Case{0, false}}) {
    SCOPED_TRACE(c.calmMotion);
    const fs::path data = dir / ("data" + std::to_string(c.calmMotion));
    const fs::path shots = dir / ("shots" + std::to_string(c.calmMotion));
    writeFile(data / "settings.json",
              "{\"isGDPRInit\": 1, \"calmMotion\": " + std::to_string(c.calmMotion) + "}");
    writeFile(dir / "rest.txt", "at 4 screenshot a\nat 4.4 screenshot b\nat 4.5 quit\n");
    const auto r = run({"--headless", "--no-ads", "--seed", "3", "--data-dir", data.string(), "--script",
                        (dir / "rest.txt").string(), "--screenshots", shots.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string a = readFile(shots / "a.png"), b = readFile(shots / "b.png");
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a == b, c.still);
  }
}

}  // namespace
