// A grown-up's copy of a photo: a photo from the album, shown large, saved through its button
// only when the grown-ups' gate is answered; into the Pictures folder, never over a file that
// is there. The gate's digits replay from --seed in a scripted run.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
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
using PhotoSaveRunTest = e2e::GameRunTest;

std::string tap(double at, int x, int y) {
  std::ostringstream s;
  s << "at " << at << " press " << x << " " << y << "\nwait 0.1\nrelease " << x << " " << y << "\n";
  return s.str();
}

// The gate's keys and tick on the 1280 x 720 view (pieces/GrownUpGate.json).
std::pair<int, int> keyAt(int digit) {
  const int column = digit == 0 ? 4 : (digit - 1) % 5;
  const int row = digit == 0 || digit > 5 ? 1 : 0;
  return {380 + 130 * column, 340 + 112 * row};
}
constexpr int TICK_X = 640, TICK_Y = 575;
// The character screen's camera and album buttons, the album's first cell, the save button.
constexpr int CAMERA_X = 1200, CAMERA_Y = 90, ALBUM_X = 1060, ALBUM_Y = 90;
constexpr int CELL_X = 340, CELL_Y = 243, SAVE_X = 1040, SAVE_Y = 510;
constexpr int SEED = 6;

std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    out.insert(it->path().filename().string());
  return out;
}

TEST_F(PhotoSaveRunTest, OnlyTheGatesRightAnswerSavesThePhotoAndNothingIsOverwritten) {
  auto digits = engine::SecretDigits::fromSeed(SEED);
  digits->opening();
  const std::vector<int> answer = digits->draw(4);
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> taps;  // at the gate
    std::set<std::string> saved;            // in the Pictures folder afterwards
  };
  std::vector<std::pair<int, int>> right;
  for (int d : answer) right.push_back(keyAt(d));
  right.emplace_back(TICK_X, TICK_Y);
  const std::vector<std::pair<int, int>> threeTicks(3, {TICK_X, TICK_Y});  // three wrong answers
  const std::vector<Case> cases{
      // The user's own file of that name stays; the photo comes beside it.
      {"right", right, {"Sparkle Spa 1.png", "Sparkle Spa 1 (2).png"}},
      {"wrong", threeTicks, {"Sparkle Spa 1.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path run = dir / c.name, pictures = run / "Pictures";
    writeFile(pictures / "Sparkle Spa 1.png", "the user's own");
    std::string script = tap(1, 640, 585) + tap(2.5, 640, 510);  // consent, the character screen
    script += tap(4, CAMERA_X, CAMERA_Y);
    script += tap(5.5, ALBUM_X, ALBUM_Y);
    script += tap(6.5, CELL_X, CELL_Y);
    script += "at 7.3 screenshot photo\n";
    script += tap(7.5, SAVE_X, SAVE_Y);
    script += "at 8.3 screenshot gate\n";
    double t = 8.5;
    for (const auto& [x, y] : c.taps) {
      script += tap(t, x, y);
      t += 0.4;
    }
    script += "at " + std::to_string(t + 0.5) + " screenshot after\n";
    script += "at " + std::to_string(t + 0.6) + " quit\n";
    writeFile(run / "save.txt", script);
    const Outcome r =
        e2e::runGame(run, {"--headless", "--no-ads", "--seed", std::to_string(SEED), "--data-dir",
                           (run / "data").string(), "--pictures-dir", pictures.string(), "--script",
                           (run / "save.txt").string(), "--screenshots", run.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("gate: shown"), std::string::npos) << "the save button opened the gate\n" << r.err;
    EXPECT_EQ(namesIn(pictures), c.saved) << r.err;
    EXPECT_EQ(readFile(pictures / "Sparkle Spa 1.png"), "the user's own");
    if (c.saved.count("Sparkle Spa 1 (2).png")) {
      const std::string photo = readFile(run / "data/Sparkle Spa/Photo1.png");
      EXPECT_GT(photo.size(), 1000u);
      EXPECT_EQ(readFile(pictures / "Sparkle Spa 1 (2).png"), photo) << "the album's photo, byte for byte";
      EXPECT_NE(r.err.find("album: photo handed out as Sparkle Spa 1.png"), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.err.find("album: photo handed out"), std::string::npos) << r.err;
    }
  }
}

}  // namespace
