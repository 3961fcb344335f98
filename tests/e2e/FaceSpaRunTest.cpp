// The face spa played by the pointer in the built game, headless: from the level selection into
// the screen, each tool dragged from the tray onto its place and rubbed there until its step is
// done, Next, and on to the leg spa. The same script gives the same pictures, clock included.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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
using e2e::readFile;
using e2e::runGame;

// Screen pixels read off a screenshot. The face spa puts face point (fx, fy) at (fx + 220,
// fy + 60); the finger holds each tool below its working tip, so it goes that far below.
constexpr int TWEEZER_TIP = 51;  // the tweezers and the pimple remover, held at 1.7
constexpr int BRUSH_TIP = 60;
const std::vector<std::pair<int, int>> HAIRS{{378, 306}, {402, 294}, {430, 296}, {452, 330},
                                             {548, 330}, {570, 296}, {598, 294}, {622, 306}};
const std::vector<std::pair<int, int>> PIMPLES{{424, 260}, {482, 242}, {546, 248}, {598, 274}, {346, 452},
                                               {332, 522}, {654, 450}, {670, 518}, {388, 595}, {612, 595}};

std::string faceSpaScript() {
  std::ostringstream script;
  script << "at 1 press 640 585\nwait 0.1\nrelease 640 585\n"  // consent OK
            "at 2 press 640 510\nwait 0.1\nrelease 640 510\n"  // main menu play
            "at 3 press 940 400\nwait 0.1\nrelease 940 400\n"  // character play: the face treatment
            "at 4 key back\n"                                  // to the level selection
            "at 5 press 488 375\nwait 0.1\nrelease 488 375\n"  // the face spa card
            "at 6.5 screenshot facespa-start\n"
            "at 7 press 900 80\nwait 0.1\nrelease 900 80\n";  // a tap: the tweezers wiggle
  double t = 8;
  // Picks the tool up, brings it over in a few moves and rubs each spot for `seconds`, with a
  // screenshot after `shotAfter` rubbing moves (or at the end).
  auto rub = [&](int fromX, int fromY, const std::vector<std::pair<int, int>>& spots, double seconds,
                 const std::string& shot, int shotAfter) {
    script << "at " << t << " press " << fromX << " " << fromY << "\n";
    for (int i = 1; i <= 4; ++i)
      script << "wait 0.05\nmove " << fromX + (spots[0].first - fromX) * i / 4 << " "
             << fromY + (spots[0].second - fromY) * i / 4 << "\n";
    int moves = 0;
    for (const auto& [x, y] : spots)
      for (int i = 0; i < int(seconds * 30); ++i) {
        script << "wait 0.0333\nmove " << x + (i % 2 ? 12 : -12) << " " << y << "\n";
        if (++moves == shotAfter) script << "screenshot " << shot << "\n";
      }
    if (shotAfter == 0) script << "screenshot " << shot << "\n";
    script << "wait 0.05\nrelease " << spots.back().first << " " << spots.back().second << "\n";
    t += 0.45 + double(spots.size()) * seconds + 1.5;
  };
  auto below = [](const std::vector<std::pair<int, int>>& spots, int by) {
    std::vector<std::pair<int, int>> out;
    for (const auto& [x, y] : spots) out.emplace_back(x, y + by);
    return out;
  };
  rub(1110, 160, below(HAIRS, TWEEZER_TIP), 0.3, "facespa-tweezers", 25);
  rub(1110, 300, below(PIMPLES, TWEEZER_TIP - 20), 0.25, "facespa-pimples", 16);
  rub(1110, 440, {{500, 410 + BRUSH_TIP}}, 2.6, "facespa-mask", 40);
  script << "at " << t - 1.0 << " screenshot facespa-mask-fading\n";
  rub(1110, 580, {{500, 480}}, 0.6, "facespa-nosestrip", 0);  // the strip goes on at once
  t += 5.5;                                                   // the clock runs
  script << "at " << t << " screenshot facespa-next\n"
         << "at " << t + 0.5 << " press 890 600\nwait 0.1\nrelease 890 600\n"
         << "at " << t + 1.5 << " screenshot facespa-legspa\n"
         << "at " << t + 1.6
         << " press 900 80\nwait 0.1\nrelease 900 80\n"  // the leg spa logs its first step
         << "at " << t + 1.9 << " quit\n";
  return script.str();
}

const char* const SHOTS[] = {"facespa-start",       "facespa-tweezers",  "facespa-pimples", "facespa-mask",
                             "facespa-mask-fading", "facespa-nosestrip", "facespa-next",    "facespa-legspa"};

class FaceSpaRunTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("spa-facespa-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "play.txt") << faceSpaScript();
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }
  Outcome play(const std::string& name) {
    fs::create_directories(dir / name);
    return runGame(dir / name, {"--headless", "--no-ads", "--ad-log", "--seed", "5", "--data-dir",
                                (dir / name / "data").string(), "--script", (dir / "play.txt").string(),
                                "--screenshots", (dir / name).string()});
  }
  fs::path dir;
};

TEST_F(FaceSpaRunTest, EachToolDraggedOntoItsPlaceCompletesItsStepAndNextLeadsToTheLegSpa) {
  const Outcome first = play("first");
  ASSERT_EQ(first.exitCode, 0) << first.err;
  // Each release logs the step then current: the four steps in order, then none.
  size_t at = first.err.find("screen: Selection");
  ASSERT_NE(at, std::string::npos) << first.err;
  for (const char* line :
       {"GameManager >> Tweezer\n", "GameManager >> PimpleRemover\n", "GameManager >> MaskBrush\n",
        "GameManager >> BlackHead\n", "GameManager >> \n",
        "AdsManagerX >> ShowGameStateAd called for State = MAINMENU\n", "GameManager >> Razor\n"}) {
    const size_t next = first.err.find(line, at);
    ASSERT_NE(next, std::string::npos) << "missing, or out of order: " << line << first.err;
    at = next;
  }
  EXPECT_EQ(first.err.find("[error]"), std::string::npos) << first.err;
  EXPECT_EQ(first.err.find("[warning]"), std::string::npos) << first.err;

  // Played again, every picture is the same to the byte: the clock's hand too.
  const Outcome second = play("second");
  ASSERT_EQ(second.exitCode, 0) << second.err;
  for (const char* shot : SHOTS) {
    SCOPED_TRACE(shot);
    const std::string a = readFile(dir / "first" / (std::string(shot) + ".png"));
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == readFile(dir / "second" / (std::string(shot) + ".png")));
  }
}

}  // namespace
