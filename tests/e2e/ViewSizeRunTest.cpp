// The built game at other screen shapes, headless: --size sets the view, script points stay on
// the same spots of the safe area at every shape and reach past it to the anchored tray, and a
// bad size or a point off every screen is one clear line.

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameRun.h"

namespace {

namespace fs = std::filesystem;
using e2e::Outcome;
using e2e::runGame;
using e2e::writeFile;

using ViewSizeRunTest = e2e::GameRunTest;

}  // namespace

TEST_F(ViewSizeRunTest, ABadSizeOrAPointOffEveryScreenIsOneClearLineAndExitTwo) {
  writeFile(dir / "far.txt", "at 0.5 press 1500 300\n");
  struct Case {
    std::vector<std::string> flags;
    std::string says;
  };
  const std::string sizeMessage = "--size needs WIDTHxHEIGHT in pixels, from 320x180 to 7680x7680";
  const std::vector<Case> cases = {
      {{"--size", "1280"}, sizeMessage + ", not \"1280\""},
      {{"--size", "1280x"}, sizeMessage},
      {{"--size", "x720"}, sizeMessage},
      {{"--size", "100x100"}, sizeMessage},
      {{"--size", "9000x720"}, sizeMessage},
      {{"--size", "-1024x768"}, sizeMessage},
      {{"--size=1024x768x2"}, sizeMessage},
      {{"--headless", "--script", (dir / "far.txt").string()},
       "far.txt:1: press 1500 300 is off every screen (x -200 to 1480, y -120 to 840)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const Outcome r = run(c.flags);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

TEST_F(ViewSizeRunTest, OneScriptPlaysAtEveryShapeAndReachesTheTrayAtTheRightEdge) {
  // Consent OK, the menu's and the character's play buttons: spots on the safe area. Then the
  // lip balm, whose tray holds to the right edge: 170 pixels in from it, which is x 1110 plus
  // however far that edge lies beyond the safe area's.
  struct Case {
    const char* size;
    int width, height;
    int balmX;
  };
  const Case cases[] = {{"1024x768", 1024, 768, 1110}, {"2520x1080", 2520, 1080, 1110 + 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::ostringstream script;
    script << "at 1 press 640 585\nwait 0.1\nrelease 640 585\n"
              "at 2 press 640 510\nwait 0.1\nrelease 640 510\n"
              "at 3 press 940 400\nwait 0.1\nrelease 940 400\n"
              "at 4 press "
           << c.balmX << " 160\n";
    for (int i = 1; i <= 4; ++i)
      script << "wait 0.05\nmove " << c.balmX + (500 - c.balmX) * i / 4 << " " << 160 + (628 - 160) * i / 4
             << "\n";
    for (int i = 0; i < 80; ++i) script << "wait 0.0333\nmove " << (i % 2 ? 512 : 488) << " 628\n";
    script << "screenshot rubbing\nwait 0.05\nrelease 500 628\nat 8.5 quit\n";
    writeFile(dir / "play.txt", script.str());
    fs::remove_all(dir / "data");
    // Without adverts: the character's play asks for one, and this script does not close it.
    const Outcome r = run({"--headless", "--no-ads", "--size", c.size, "--data-dir", (dir / "data").string(),
                           "--script", (dir / "play.txt").string(), "--screenshots", dir.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find(std::string("in a ") + c.size + " view"), std::string::npos) << r.err;
    // The balm's step is done and the next one is on.
    EXPECT_NE(r.err.find("GameManager >> DarkCircleStick"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("off this"), std::string::npos) << "every point is on this screen";

    SDL_Surface* shot = IMG_Load((dir / "rubbing.png").c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    EXPECT_EQ(shot->w, c.width);
    EXPECT_EQ(shot->h, c.height);
    SDL_FreeSurface(shot);
  }
}

TEST_F(ViewSizeRunTest, APointBeyondANarrowerScreensEdgeGoesToThatEdgeWithAWarning) {
  // x 1400 is on a 21:9 screen but past the right edge of a 16:9 one.
  writeFile(dir / "edge.txt", "at 0.5 drag 1400 300 1450 320 0.5\nat 1.2 quit\n");
  const Outcome r =
      run({"--headless", "--data-dir", (dir / "data").string(), "--script", (dir / "edge.txt").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("[warning] script line 1: the point is off this 1280x720 view; it goes to its edge"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("off this", r.err.find("off this") + 1), std::string::npos)
      << "one warning for the line";
}
