// The built game, run as a user or CI would run it: headless, with scripts, and with bad input.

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
#include <vector>

#include "GameRun.h"

namespace {

namespace fs = std::filesystem;
using e2e::lines;
using e2e::Outcome;
using e2e::readFile;
using e2e::runGame;
using e2e::writeFile;

const fs::path SOURCE = SPA_SOURCE_DIR;

using AppRunTest = e2e::GameRunTest;

// The balm dragged from its shelf onto the lips, with a picture before and after.
const char* DROP_SCRIPT =
    "# the demo: drag the balm onto the lips\n"
    "at 0.5 screenshot start\n"
    "at 1 drag 310 540 700 330 0.8\n"
    "at 2.5 screenshot dropped\n"
    "at 2.6 quit\n";

struct Pixel {
  int r = 0, g = 0, b = 0;
};

Pixel pixelAt(const fs::path& png, int x, int y, int& width, int& height) {
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (!loaded) return {};
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  width = s->w;
  height = s->h;
  const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
  Pixel px{p[0], p[1], p[2]};
  SDL_FreeSurface(s);
  return px;
}

TEST_F(AppRunTest, AScriptedHeadlessRunPlaysTheDemoAndRepeatsItselfExactly) {
  writeFile(dir / "drop.txt", DROP_SCRIPT);
  std::vector<Outcome> runs;
  for (const char* name : {"a", "b"})
    runs.push_back(
        run({"--headless", "--scene", "2", "--seed", "7", "--data-dir", (dir / name / "data").string(),
             "--script", (dir / "drop.txt").string(), "--screenshots", (dir / name).string()}));
  const Outcome& a = runs[0];
  ASSERT_EQ(a.exitCode, 0) << a.err;
  for (const char* expected : {"app: first frame presented", "demo: lip balm dropped on the lips (1 of 5)",
                               "start.png (1280x720)", "dropped.png (1280x720)", "app: quit after"})
    EXPECT_NE(a.err.find(expected), std::string::npos) << expected << " missing from\n" << a.err;
  EXPECT_EQ(a.err.find("[warning]"), std::string::npos) << a.err;
  EXPECT_EQ(a.err.find("[error]"), std::string::npos) << a.err;

  // Same script, same seed: the same log (but for the folder names) and the same pictures.
  std::string logB = runs[1].err;
  for (size_t at; (at = logB.find((dir / "b").string())) != std::string::npos;)
    logB.replace(at, (dir / "b").string().size(), (dir / "a").string());
  EXPECT_EQ(a.err, logB);
  for (const char* shot : {"start.png", "dropped.png"})
    EXPECT_TRUE(readFile(dir / "a" / shot) == readFile(dir / "b" / shot)) << shot << " differs between runs";

  // The progress bar's left end was empty and has filled in after the drop.
  int w = 0, h = 0;
  const Pixel before = pixelAt(dir / "a/start.png", 530, 678, w, h);
  const Pixel after = pixelAt(dir / "a/dropped.png", 530, 678, w, h);
  EXPECT_EQ(w, 1280);
  EXPECT_EQ(h, 720);
  EXPECT_GT(before.b, before.g) << "lavender track";
  EXPECT_GT(after.g, after.r + 40) << "mint fill (" << after.r << ", " << after.g << ", " << after.b << ")";
}

TEST_F(AppRunTest, TheFirstStartAsksForConsentAndTheNextOneGoesStraightToTheMenu) {
  // OK sits at the bottom of the popup.
  writeFile(dir / "ok.txt",
            "at 0.5 screenshot consent\n"
            "at 1 press 640 585\n"
            "wait 0.1\n"
            "release 640 585\n"
            "at 2 screenshot menu\n"
            "at 2.1 quit\n");
  writeFile(dir / "look.txt", "at 0.5 screenshot again\nat 0.6 quit\n");
  const std::string data = (dir / "data").string();
  const Outcome first = run({"--headless", "--data-dir", data, "--script", (dir / "ok.txt").string(),
                             "--screenshots", dir.string()});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_NE(first.err.find("scene 0 (scenes/Loading.json)"), std::string::npos) << first.err;
  const auto menu = first.err.find("screen: MainMenu");
  ASSERT_NE(menu, std::string::npos) << first.err;
  EXPECT_LT(first.err.find("consent.png"), menu);
  EXPECT_NE(readFile(dir / "data/settings.json").find("\"isGDPRInit\": 1"), std::string::npos);

  const Outcome second = run({"--headless", "--data-dir", data, "--script", (dir / "look.txt").string(),
                              "--screenshots", dir.string()});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_NE(second.err.find("screen: MainMenu"), std::string::npos) << second.err;
  // The menu as the first run left it, not the popup.
  EXPECT_TRUE(readFile(dir / "again.png") != readFile(dir / "consent.png"));
  int w = 0, h = 0;
  const Pixel popup = pixelAt(dir / "consent.png", 400, 560, w, h);
  const Pixel menuPixel = pixelAt(dir / "again.png", 400, 560, w, h);
  EXPECT_GT(popup.r + popup.g + popup.b, 700) << "the popup's cream face";
  EXPECT_LT(menuPixel.r + menuPixel.g + menuPixel.b, popup.r + popup.g + popup.b);
}

TEST_F(AppRunTest, CheckPassesOnTheGameAndNamesEveryFaultOfABrokenCopy) {
  const Outcome good = run({"--check"});
  EXPECT_EQ(good.exitCode, 0) << good.out << good.err;
  EXPECT_NE(good.out.find("no faults"), std::string::npos) << good.out;

  const fs::path broken = dir / "assets";
  fs::copy(SOURCE / "assets", broken, fs::copy_options::recursive);
  writeFile(broken / "sprites/Demo/Star.svg", "<svg this is not");
  std::string scene = readFile(broken / "layouts/scenes/Demo.json");
  scene.replace(scene.find("\"Image\""), 7, "\"Imagee\"");
  writeFile(broken / "layouts/scenes/Demo.json", scene);
  const Outcome bad = run({"--check", "--assets", broken.string()});
  EXPECT_EQ(bad.exitCode, 1) << bad.out;
  EXPECT_NE(bad.out.find("scenes/Demo.json: "), std::string::npos) << bad.out;
  EXPECT_NE(bad.out.find("Imagee"), std::string::npos) << bad.out;
  EXPECT_NE(bad.out.find("Demo/Star"), std::string::npos) << bad.out;
  EXPECT_NE(bad.out.find("2 faults"), std::string::npos) << bad.out;
}

TEST_F(AppRunTest, BadInputIsOneClearLineAndExitTwo) {
  writeFile(dir / "bad.txt", "at 0.5 press 10 10\nat 1 jump 5 5\n");
  struct Case {
    std::vector<std::string> flags;
    std::string says;
  };
  const std::vector<Case> cases = {
      {{"--loud"}, "unknown flag --loud"},
      {{"--fps", "0"}, "--fps needs a whole number from 1 to 1000"},
      {{"--headless", "--script"}, "--script needs a file"},
      {{"--headless", "--assets", (dir / "nowhere").string()}, "no asset folder at"},
      {{"--headless", "--script", (dir / "missing.txt").string()}, "cannot read the script"},
      {{"--headless", "--script", (dir / "bad.txt").string()}, "bad.txt:2: unknown action \"jump\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const Outcome r = run(c.flags);
    EXPECT_EQ(r.exitCode, 2);
    const auto errLines = lines(r.err);
    ASSERT_EQ(errLines.size(), 1u) << r.err;
    EXPECT_NE(errLines[0].find(c.says), std::string::npos) << errLines[0];
  }
}

// A child's play of the face treatment, in screen pixels read off a screenshot: from the menu
// into the screen, each tool from the tray onto its place on the face and rubbed there until
// its step is done, then Next.
std::string faceTreatmentScript() {
  std::ostringstream script;
  script << "at 1 press 640 585\nwait 0.1\nrelease 640 585\n"  // consent OK
            "at 2 press 640 510\nwait 0.1\nrelease 640 510\n"  // main menu play
            "at 3 press 940 400\nwait 0.1\nrelease 940 400\n"  // character play
            "at 4 screenshot face-start\n"
            "at 4.5 press 900 80\nwait 0.1\nrelease 900 80\n";  // a tap: the lip balm wiggles
  double t = 5.5;
  // Picks the tool up, brings it over in a few moves and rubs each spot for `seconds`.
  auto rub = [&](int fromX, int fromY, const std::vector<std::pair<int, int>>& spots, double seconds,
                 const std::string& shot) {
    script << "at " << t << " press " << fromX << " " << fromY << "\n";
    for (int i = 1; i <= 4; ++i)
      script << "wait 0.05\nmove " << fromX + (spots[0].first - fromX) * i / 4 << " "
             << fromY + (spots[0].second - fromY) * i / 4 << "\n";
    for (const auto& [x, y] : spots)
      for (int i = 0; i < seconds * 30; ++i)
        script << "wait 0.0333\nmove " << x + (i % 2 ? 12 : -12) << " " << y << "\n";
    if (!shot.empty()) script << "screenshot " << shot << "\n";
    script << "wait 0.05\nrelease " << spots.back().first << " " << spots.back().second << "\n";
    t += 0.45 + spots.size() * seconds + 1.5;
  };
  // The finger holds a tool below its working tip: the balm's tip on the lips at (500, 570), the
  // stick's under each eye in turn, the cream's on each wrinkle, the ice's on the rash.
  rub(1110, 160, {{500, 628}}, 2.6, "face-lips");
  rub(1110, 300, {{410, 538}, {590, 538}}, 1.3, "face-circles");  // under each eye
  rub(1110, 440, {{409, 311}, {489, 286}, {569, 311}}, 1.2, "face-wrinkles");
  rub(1110, 580, {{630, 528}}, 2.6, "face-rash");
  script << "at " << t << " screenshot face-next\n"
         << "at " << t + 0.5 << " press 890 600\nwait 0.1\nrelease 890 600\n"
         << "at " << t + 1.5 << " screenshot face-spa\n"
         << "at " << t + 1.6
         << " press 900 80\nwait 0.1\nrelease 900 80\n"  // the face spa logs its first step
         << "at " << t + 1.9 << " quit\n";
  return script.str();
}

TEST_F(AppRunTest, TheFaceTreatmentCanBePlayedWithThePointerFromTheMenuToTheFaceSpa) {
  writeFile(dir / "play.txt", faceTreatmentScript());
  // Without adverts: the character's play asks for one, and this script does not close it.
  const Outcome r = run({"--headless", "--no-ads", "--seed", "3", "--data-dir", (dir / "data").string(),
                         "--script", (dir / "play.txt").string(), "--screenshots", dir.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Each release logs the step then current: the four steps in order, then none.
  size_t at = r.err.find("screen: Character");
  ASSERT_NE(at, std::string::npos) << r.err;
  for (const char* line :
       {"GameManager >> LipBam\n", "GameManager >> DarkCircleStick\n", "GameManager >> WrinkleCream\n",
        "Wrinkles removed\n", "GameManager >> RashIce\n", "GameManager >> \n", "GameManager >> Tweezer\n"}) {
    const size_t next = r.err.find(line, at);
    ASSERT_NE(next, std::string::npos) << "missing, or out of order: " << line << r.err;
    at = next;
  }
  EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
  for (const char* shot :
       {"face-start", "face-lips", "face-circles", "face-wrinkles", "face-rash", "face-next"})
    EXPECT_TRUE(fs::exists(dir / (std::string(shot) + ".png"))) << shot;
}

}  // namespace
