// The end of a round in the built game: the body spa played by the pointer (the tour's own
// strokes), then the finale on the character screen on the visit that also brings the store
// prompt. A grown-up saves a photo from the album during the finale: the gate she opened
// answers only the save (the photo is saved, the store page is not opened), and the store
// prompt asks afterwards, at a gate of its own.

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
using FinaleRunTest = e2e::GameRunTest;

const fs::path SOURCE = SPA_SOURCE_DIR;
constexpr int SEED = 5;

std::string tap(double at, int x, int y) {
  std::ostringstream s;
  s << "at " << at << " press " << x << " " << y << "\nwait 0.1\nrelease " << x << " " << y << "\n";
  return s.str();
}

// The tour's strokes from the body spa's first frame to the character screen after its Next,
// moved to start at `from`; returns the time of the last one.
double bodySpaFromTheTour(double from, std::string& script) {
  std::ifstream in(SOURCE / "tests/e2e/tour.txt");
  bool inside = false;
  double start = -1, last = from;
  for (std::string line; std::getline(in, line);) {
    if (line.find("screenshot bodyspa-start") != std::string::npos) {
      inside = true;
      continue;
    }
    if (line.find("screenshot character-again") != std::string::npos) break;
    if (!inside || line.rfind("at ", 0) != 0 || line.find(" screenshot ") != std::string::npos) continue;
    std::istringstream words(line.substr(3));
    double at = 0;
    std::string rest;
    words >> at;
    std::getline(words, rest);
    if (start < 0) start = at;
    last = from + (at - start);
    std::ostringstream out;
    out << "at " << last << rest << "\n";
    script += out.str();
  }
  return last;
}

// The gate's keys and tick, the character screen's camera and album, the album's first cell and
// its save button on the 1280 x 720 view.
std::pair<int, int> keyAt(int digit) {
  const int column = digit == 0 ? 4 : (digit - 1) % 5;
  const int row = digit == 0 || digit > 5 ? 1 : 0;
  return {380 + 130 * column, 340 + 112 * row};
}

size_t lineAt(const std::string& log, const std::string& text) { return log.find(text); }

TEST_F(FinaleRunTest, ASaveDuringTheFinaleSavesThePhotoAndTheStorePromptWaitsForItsOwnGate) {
  auto digits = engine::SecretDigits::fromSeed(SEED);
  digits->opening();
  const std::vector<int> answer = digits->draw(4);

  std::string script = tap(1, 640, 585) + tap(2.5, 640, 510);  // consent, then the character screen
  script += "at 4 key back\n";                                 // its second visit
  script += tap(5, 940, 400);                                  // play: the face treatment
  script += "at 6.5 key back\n";                               // the level selection
  script += tap(7.5, 1090, 380);                               // the body spa
  const double next = bodySpaFromTheTour(9, script);           // ... its Next: the third visit
  script += tap(next + 1.0, 1200, 90);                         // a photo, the camera inviting it
  script += tap(next + 2.0, 1060, 90);                         // the album
  script += tap(next + 2.8, 340, 243);                         // the photo, large
  script += tap(next + 3.4, 1040, 510);                        // save: the gate
  std::ostringstream at;
  at << "at " << next + 3.9 << " screenshot finale-gate\n";
  script += at.str();
  at.str("");
  double t = next + 7.0;  // answered after the finale is over and the store page is due
  for (int d : answer) {
    const auto [x, y] = keyAt(d);
    script += tap(t, x, y);
    t += 0.4;
  }
  script += tap(t, 640, 575);        // the tick
  script += tap(t + 1.0, 1110, 70);  // the album's cross: back to its grid
  script += tap(t + 1.6, 1110, 70);  // and closed
  at << "at " << t + 4.5 << " screenshot store-gate\nat " << t + 4.6 << " quit\n";
  script += at.str();
  writeFile(dir / "finale.txt", script);

  const fs::path pictures = dir / "Pictures";
  const Outcome r = run({"--headless", "--no-ads", "--seed", std::to_string(SEED), "--data-dir",
                         (dir / "data").string(), "--pictures-dir", pictures.string(), "--script",
                         (dir / "finale.txt").string(), "--screenshots", dir.string()});
  const std::string& log = r.err;
  ASSERT_EQ(r.exitCode, 0) << log;
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;

  // In this order: the finale and its two voices, the save's gate, the finale's end, the photo saved, then
  // the store prompt at a gate of its own.
  const std::vector<std::string> order{
      "finale: the round is done",
      "voice: Voices/en/YouMadeItVoice",
      "voice: Voices/en/EndScreenWow",
      "gate: shown",
      "finale: over",
      "gate: passed",
      "album: photo handed out as Sparkle Spa 1.png",
      "link: waiting for a grown-up before https://play.google.com/store/apps/details?id=",
      "gate: shown"};
  size_t from = 0;
  for (const std::string& line : order) {
    const size_t found = log.find(line, from);
    ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n" << log;
    from = found + line.size();
  }
  EXPECT_EQ(lineAt(log, "gate: up for another action"), std::string::npos) << "the prompt waited";
  EXPECT_EQ(lineAt(log, "link: open "), std::string::npos) << "the save's answer opened no store";
  EXPECT_TRUE(fs::exists(pictures / "Sparkle Spa 1.png")) << log;
  EXPECT_EQ(readFile(pictures / "Sparkle Spa 1.png"), readFile(dir / "data/Sparkle Spa/Photo1.png"));
  EXPECT_TRUE(fs::exists(dir / "finale-gate.png"));
  EXPECT_TRUE(fs::exists(dir / "store-gate.png"));
}

}  // namespace
