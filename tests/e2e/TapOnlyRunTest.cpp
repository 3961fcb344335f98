// A child who cannot drag plays the whole round in the built game, headless, by taps alone: no
// move and no drag in the script. Each tool is tapped in its tray to pick it up, then each spot is
// tapped a few times until its step is done (the tool goes home by itself at the step's end), the
// massage is tapped on the hands and on the back, and Next leads on, up to the round's finale.
// Set SPA_E2E_SHOTS to a folder to keep the screenshots. About five seconds.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GameRun.h"

namespace {

namespace fs = std::filesystem;
using e2e::Outcome;
using e2e::runGame;

using Point = std::pair<int, int>;

// Script pixels (the 16:9 safe area, y down). The tray's four slots, and Next.
const Point TRAY[] = {{1110, 140}, {1110, 280}, {1110, 420}, {1110, 560}};
const Point NEXT{890, 540};

class TapScript {
 public:
  double t = 0;
  void tap(Point p, int times = 1) {
    for (int i = 0; i < times; ++i) {
      char line[96];
      std::snprintf(line, sizeof line, "at %.2f press %d %d\nwait 0.05\nrelease %d %d\n", t, p.first,
                    p.second, p.first, p.second);
      out << line;
      t += 0.6;  // each tap works its spot for about 0.45 s
    }
  }
  void shot(const std::string& name) { out << "at " << t << " screenshot " << name << "\n"; }
  std::string text() const { return out.str(); }

 private:
  std::ostringstream out;
};

// Where the finger taps so that each held tool's working point lands on its spot: below it by
// the tool's offset above the finger.
std::string tapScript() {
  TapScript s;
  s.t = 1;
  s.tap({640, 585});  // consent OK
  s.t = 2;
  s.tap({640, 510});  // main menu play
  s.t = 3;
  s.tap({940, 400});  // character play: the face treatment
  s.t = 4.5;

  // The face treatment.
  s.tap(TRAY[0]);
  s.tap({500, 598}, 6);  // the lips
  s.shot("taps-lips");
  s.t += 0.5;
  s.tap(TRAY[1]);
  s.tap({410, 538}, 3);  // under her right eye
  s.tap({590, 538}, 3);  // and her left
  s.shot("taps-circles");
  s.t += 0.5;
  s.tap(TRAY[2]);
  for (Point wrinkle : {Point{409, 310}, Point{489, 285}, Point{569, 310}}) s.tap(wrinkle, 3);
  s.shot("taps-wrinkles");
  s.t += 0.5;
  s.tap(TRAY[3]);
  s.tap({630, 528}, 6);  // the rash
  s.t += 1.0;
  s.tap(NEXT);
  s.t += 1.0;

  // The face spa: one tap a hair, one a pimple.
  s.tap(TRAY[0]);
  for (Point hair : {Point{378, 357}, Point{402, 345}, Point{430, 347}, Point{452, 381}, Point{548, 381},
                     Point{570, 347}, Point{598, 345}, Point{622, 357}})
    s.tap(hair);
  s.shot("taps-hairs");
  s.t += 0.5;
  s.tap(TRAY[1]);
  // The two on the chin from a finger well above them, clear of the bottom edge.
  for (Point pimple : {Point{424, 311}, Point{482, 293}, Point{546, 299}, Point{598, 325}, Point{346, 503},
                       Point{332, 573}, Point{654, 501}, Point{670, 569}, Point{388, 606}, Point{612, 606}})
    s.tap(pimple);
  s.shot("taps-pimples");
  s.t += 0.5;
  s.tap(TRAY[2]);
  s.tap({500, 470}, 6);  // the mask
  s.t += 3.5;            // it rests, then fades
  s.tap(TRAY[3]);
  s.tap({500, 480});  // the nose strip goes on at once
  s.t += 1.0;
  s.shot("taps-nosestrip");
  s.t += 5.5;  // the clock runs, the strip comes off
  s.tap(NEXT);
  s.t += 1.0;

  // The leg spa: her right leg at x 295, her left at x 505.
  s.tap(TRAY[0]);
  s.tap({295, 470}, 5);
  s.tap({505, 470}, 5);
  s.t += 0.5;
  s.tap(TRAY[1]);
  s.tap({295, 460}, 5);
  s.tap({505, 460}, 5);
  s.t += 0.5;
  s.tap(TRAY[2]);
  s.tap({295, 420});
  s.tap({505, 420});  // both on: the tool goes home and the strips come off
  s.shot("taps-strips");
  s.t += 7.0;
  s.tap(TRAY[3]);
  s.tap({295, 481}, 3);
  s.tap({505, 481}, 3);
  s.shot("taps-cream");
  s.t += 6.0;
  s.tap(NEXT);
  s.t += 1.0;

  // The body spa.
  s.tap(TRAY[0]);
  s.tap({500, 470}, 6);  // the mask
  s.t += 0.5;
  s.tap(TRAY[1]);
  s.tap({500, 370}, 6);  // the towel
  s.t += 0.5;
  s.tap(TRAY[2]);
  for (Point stone : {Point{435, 330}, Point{565, 330}, Point{435, 450}, Point{565, 450}}) s.tap(stone);
  s.t += 0.5;
  s.tap(TRAY[3]);
  s.tap({535, 340});  // the oil
  s.t += 4.0;         // the hands come down
  s.shot("taps-hands");
  for (int i = 0; i < 6; ++i) {
    s.tap({500, 400});  // on the hands
    s.tap({500, 530});  // on the back below them
  }
  s.t += 0.5;
  s.tap(NEXT);
  s.t += 6.0;
  s.shot("taps-finale");
  std::ostringstream quit;
  quit << "at " << s.t << " quit\n";
  return s.text() + quit.str();
}

size_t count(const std::string& text, const std::string& line) {
  size_t n = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
  return n;
}

TEST(TapOnlyRunTest, EveryStepOfTheRoundIsDoneByTapsAloneUpToTheFinale) {
  const std::string script = tapScript();
  ASSERT_EQ(script.find("move"), std::string::npos);
  ASSERT_EQ(script.find("drag"), std::string::npos);
  const fs::path dir = fs::temp_directory_path() / ("spa-e2e-taps-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const char* keep = std::getenv("SPA_E2E_SHOTS");
  const fs::path shots = keep && *keep ? fs::path(keep) : dir / "shots";
  fs::create_directories(shots);
  std::ofstream(dir / "play.txt") << script;

  const Outcome r =
      runGame(dir, {"--headless", "--no-ads", "--seed", "3", "--data-dir", (dir / "data").string(),
                    "--script", (dir / "play.txt").string(), "--screenshots", shots.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  size_t at = 0;
  for (const char* line : {"screen: FaceTreatment\n",
                           "step: LipBam\n",
                           "step: DarkCircleStick\n",
                           "step: WrinkleCream\n",
                           "step: RashIce\n",
                           "step: \n",
                           "screen: FaceSpa\n",
                           "step: Tweezer\n",
                           "step: PimpleRemover\n",
                           "step: MaskBrush\n",
                           "step: BlackHead\n",
                           "step: \n",
                           "screen: LegSpa\n",
                           "step: Razor\n",
                           "step: Wax\n",
                           "step: Strip\n",
                           "step: Cream\n",
                           "step: \n",
                           "screen: BodySpa\n",
                           "step: BodyMask\n",
                           "step: Towel\n",
                           "step: Stone\n",
                           "step: Oil\n",
                           "step: \n",
                           "screen: Character\n",
                           "finale: the round is done\n"}) {
    const size_t next = r.err.find(line, at);
    ASSERT_NE(next, std::string::npos) << "missing, or out of order: " << line << r.err;
    at = next;
  }
  // Sixteen steps begun and four screens finished, each once.
  EXPECT_EQ(count(r.err, "step: "), 20u) << r.err;
  EXPECT_EQ(count(r.err, "[error]"), 0u) << r.err;
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
