// The shell screens played end to end with the pointer and the back key, headless, as a script.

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
using e2e::Outcome;
using e2e::runGame;
using e2e::writeFile;

const fs::path SOURCE = SPA_SOURCE_DIR;

using ShellRunTest = e2e::GameRunTest;

struct Pixel {
  int r = 0, g = 0, b = 0;
};

Pixel pixelAt(const fs::path& png, int x, int y) {
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (!loaded) return {};
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
  Pixel px{p[0], p[1], p[2]};
  SDL_FreeSurface(s);
  return px;
}

// A tap at a point of the 1280 x 720 view.
std::string tap(double at, int x, int y) {
  std::ostringstream s;
  s << "at " << at << " press " << x << " " << y << "\nwait 0.1\nrelease " << x << " " << y << "\n";
  return s.str();
}

// Lines that must come in this order in the log.
void expectInOrder(const std::string& log, const std::vector<std::string>& expected) {
  size_t at = 0;
  for (const std::string& line : expected) {
    const size_t next = log.find(line, at);
    ASSERT_NE(next, std::string::npos) << "missing, or out of order: " << line << "\n" << log;
    at = next + line.size();
  }
}

const std::string ADVERT = "AdsManagerX >> ShowGameStateAd called for State = MAINMENU\n";

TEST_F(ShellRunTest, MenuQuitPopupCharacterGateSettingsPanelAndEveryCard) {
  std::string script = tap(1, 640, 585);  // consent OK
  script += "at 3.5 key back\n";          // the quit popup
  script += "at 4.2 screenshot quit\n";
  script += tap(4.5, 490, 480);   // No
  script += tap(5.5, 640, 510);   // play
  script += tap(6.5, 1180, 630);  // rate us: the gate
  script += "at 7 screenshot gate\n";
  script += tap(7.5, 1000, 130);  // its cross
  script += tap(8.5, 940, 400);   // play: the face treatment
  script += tap(9.5, 80, 88);     // the settings button
  script += "at 11.2 screenshot settings-open\n";
  script += "at 13.2 screenshot settings-closed\n";  // folded in by itself at 12.5, slid by 14
  script += tap(14.5, 80, 88);                       // open again
  script += tap(16.2, 80, 458);                      // replay: the selection
  double t = 17.5;
  for (int card = 0; card < 4; ++card) {
    script += tap(t, 190 + 300 * card, 380);
    script += "at " + std::to_string(t + 1) + " key back\n";  // back to the selection
    t += 2;
  }
  script += "at " + std::to_string(t) + " quit\n";
  writeFile(dir / "shell.txt", script);
  const Outcome r =
      run({"--headless", "--no-ads", "--ad-log", "--seed", "5", "--data-dir", (dir / "data").string(),
           "--script", (dir / "shell.txt").string(), "--screenshots", dir.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The quit popup's advert is asked for once the popup is gone.
  expectInOrder(
      r.err, {"screen: MainMenu\n", "GameManager >> QuitNo Clicked\n", ADVERT, "screen: Character\n",
              "link: waiting for a grown-up before "
              "https://play.google.com/store/apps/details?id=com.sparklespa.kids\n",
              "gate: shown\n", "gate: closed; the link stays closed\n", ADVERT, "screen: Selection\n",
              "Lvl name FACETREATMENT\n", "screen: Selection\n", "Lvl name FACESPA\n", "screen: Selection\n",
              "Lvl name LEGSPA\n", ADVERT, "screen: Selection\n", "Lvl name BODYSPA\n"});
  EXPECT_EQ(r.err.find("link: open"), std::string::npos) << "the gate held";
  EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
  for (const char* shot : {"quit", "gate", "settings-open", "settings-closed"})
    EXPECT_TRUE(fs::exists(dir / (std::string(shot) + ".png"))) << shot;
  // The home button's lavender face where it stands when the panel is open, and not once the
  // panel folded in by itself.
  const Pixel open = pixelAt(dir / "settings-open.png", 105, 245),
              closed = pixelAt(dir / "settings-closed.png", 105, 245);
  EXPECT_EQ(open.r, 0xB9) << open.g << " " << open.b;
  EXPECT_EQ(open.g, 0xA6);
  EXPECT_EQ(open.b, 0xFF);
  EXPECT_FALSE(closed.r == open.r && closed.g == open.g && closed.b == open.b);
}

TEST_F(ShellRunTest, CheckRejectsAMalformedPackageIdentifierOrPrivacyAddress) {
  struct Case {
    std::string settings;
    std::string says;
  };
  const std::vector<Case> cases = {
      {R"({"packageIdentifier": "com.spa;rm -rf"})",
       "settings.json: packageIdentifier \"com.spa;rm -rf\" is not a package identifier"},
      {R"({"privacyPolicyUrl": "file:///etc/passwd"})",
       "settings.json: privacyPolicyUrl \"file:///etc/passwd\" is not an http or https address"},
  };
  const fs::path copy = dir / "assets";
  fs::copy(SOURCE / "assets", copy, fs::copy_options::recursive);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    writeFile(copy / "settings.json", c.settings);
    const Outcome r = run({"--check", "--assets", copy.string()});
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("1 fault"), std::string::npos) << r.out;
  }
}

}  // namespace
