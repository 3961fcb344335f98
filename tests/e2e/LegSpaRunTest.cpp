// The leg spa played by the pointer in the built game, headless: from the menu through the level
// selection into the screen, each tool dragged from the tray onto both legs and rubbed there
// until its step is done, then Next to the body spa. Set SPA_E2E_SHOTS to a folder to keep the
// screenshots (docs/legspa-*.png are made so).

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Whether a screenshot shows bare skin at a point (a strip or cream there is near white).
bool skinAt(const fs::path& png, int x, int y) {
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (!loaded) return false;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
  const bool skin = p[0] > 240 && p[1] > 200 && p[1] < 230 && p[2] > 180 && p[2] < 210;  // #FFD9C2
  SDL_FreeSurface(s);
  return skin;
}

// Screen pixels as read off a screenshot. The character faces us: her right leg is on the
// viewer's left, at x 295, her left leg at x 505; the shins run from y 240 to 570. The finger
// holds each tool below its working end, so it rubs that far below the spot.
constexpr int RIGHT_LEG_X = 295, LEFT_LEG_X = 505;

std::string legSpaScript() {
  std::ostringstream script;
  script << "at 1 press 640 585\nwait 0.1\nrelease 640 585\n"  // consent OK
            "at 2 press 640 510\nwait 0.1\nrelease 640 510\n"  // main menu play
            "at 3 press 940 400\nwait 0.1\nrelease 940 400\n"  // character play: the face treatment
            "at 4 key back\n"                                  // back to the level selection
            "at 5 press 790 380\nwait 0.1\nrelease 790 380\n"  // the leg spa card
            "at 6 screenshot legspa-start\n"
            "at 6.5 press 900 80\nwait 0.1\nrelease 900 80\n";  // a tap: the razor wiggles
  double t = 7.5;
  // Picks the tool up from its slot, brings it over and rubs each leg for `seconds`.
  auto rub = [&](int slotY, int below, double seconds, const std::string& shot, double settle) {
    const int fromX = 1110;
    script << "at " << t << " press " << fromX << " " << slotY << "\n";
    const std::vector<int> legs{RIGHT_LEG_X, LEFT_LEG_X};
    int x = fromX, y = slotY;
    for (int leg : legs) {
      const int toY = 400 + below;
      for (int i = 1; i <= 4; ++i)
        script << "wait 0.05\nmove " << x + (leg - x) * i / 4 << " " << y + (toY - y) * i / 4 << "\n";
      x = leg;
      y = toY;
      for (int i = 0; i < seconds * 30; ++i)
        script << "wait 0.0333\nmove " << x + (i % 2 ? 14 : -14) << " " << y + (i % 4 < 2 ? 30 : -30) << "\n";
      if (leg == RIGHT_LEG_X && !shot.empty()) script << "screenshot " << shot << "\n";
    }
    script << "wait 0.05\nrelease " << x << " " << y << "\n";
    t += 0.5 + 2 * seconds + 0.2 + settle;
  };
  rub(160, 70, 1.4, "legspa-razor", 1.5);
  rub(300, 60, 1.4, "legspa-wax", 1.5);
  rub(440, 10, 0.4, "legspa-strip", 0.0);
  script << "at " << t + 1.0 << " screenshot legspa-strip-on\n"
         << "at " << t + 2.9 << " screenshot legspa-strip-off\n";
  t += 7.0;  // the strips come off
  rub(580, 75, 1.4, "legspa-cream", 0.0);
  script << "at " << t + 2.0 << " screenshot legspa-cream-fade\n";
  t += 7.0;  // the cream fades, then Next
  script << "at " << t << " screenshot legspa-next\n"
         << "at " << t + 0.5 << " press 890 600\nwait 0.1\nrelease 890 600\n"
         << "at " << t + 1.5 << " screenshot legspa-bodyspa\n"
         << "at " << t + 1.6 << " quit\n";
  return script.str();
}

TEST(LegSpaRunTest, TheLegSpaCanBePlayedWithThePointerFromTheLevelsToTheBodySpa) {
  const fs::path dir = fs::temp_directory_path() / ("spa-e2e-legspa-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const char* keep = std::getenv("SPA_E2E_SHOTS");
  const fs::path shots = keep && *keep ? fs::path(keep) : dir;
  fs::create_directories(shots);
  std::ofstream(dir / "play.txt") << legSpaScript();

  const Outcome r =
      runGame(dir, {"--headless", "--no-ads", "--seed", "5", "--data-dir", (dir / "data").string(),
                    "--script", (dir / "play.txt").string(), "--screenshots", shots.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Each release logs the current step: the four in order, then none, and the body spa comes.
  size_t at = r.err.find("screen: Selection\n");
  ASSERT_NE(at, std::string::npos) << r.err;
  // On its way from the tray to the right leg a tool passes over the left one.
  for (const char* line :
       {"GameManager >> Razor\n", "Which LegRight Long Hair\n", "Which LegLeft Long Hair\n",
        "GameManager >> Wax\n", "Alpha Right Leg  0.9", "Alpha Left Leg  0.9",
        // The strip passing over the left leg lays its strip; once both are
        // on, the strip step is done and the tool lays nothing more.
        "GameManager >> Strip\n", "Which Leg Left Strip\n", "Which Leg Right Strip\n",
        "GameManager >> Cream\n", "Alpha Right Leg  0.9", "Alpha Left Leg  0.9", "GameManager >> \n",
        "screen: BodySpa\n"}) {
    const size_t next = r.err.find(line, at);
    ASSERT_NE(next, std::string::npos) << "missing, or out of order: " << line << r.err;
    at = next;
  }
  EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
  for (const char* shot : {"legspa-start", "legspa-razor", "legspa-wax", "legspa-strip", "legspa-strip-off",
                           "legspa-cream", "legspa-next", "legspa-bodyspa"})
    EXPECT_TRUE(fs::exists(shots / (std::string(shot) + ".png"))) << shot;
  // The strips are on both shins, then pulled off one after the other; at Next the legs are bare.
  struct Shin {
    const char* shot;
    bool rightBare, leftBare;
  };
  for (const Shin& c : {Shin{"legspa-strip-on", false, false}, Shin{"legspa-strip-off", true, false},
                        Shin{"legspa-next", true, true}}) {
    SCOPED_TRACE(c.shot);
    const fs::path png = shots / (std::string(c.shot) + ".png");
    EXPECT_EQ(skinAt(png, RIGHT_LEG_X - 25, 480), c.rightBare);
    EXPECT_EQ(skinAt(png, LEFT_LEG_X - 25, 480), c.leftBare);
  }
  if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
