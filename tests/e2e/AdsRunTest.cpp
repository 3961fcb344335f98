// The built game with its test adverts, run as a user would: the adverts load, the face spa's
// Next shows a full-screen test advert over the next screen, the script closes it and play goes
// on; with --no-ads none appears; and none before the first launch's consent is given.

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
#include <utility>
#include <vector>

#include "GameRun.h"

namespace {

namespace fs = std::filesystem;
using e2e::lines;
using e2e::Outcome;
using e2e::readFile;
using e2e::runGame;

struct Pixel {
  int r = -1, g = -1, b = -1;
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

// Screen pixels read off a screenshot: the face spa's spots, reached with each tool held below
// its working tip (as the face spa's own run does).
constexpr int TWEEZER_TIP = 51;
constexpr int BRUSH_TIP = 60;
const std::vector<std::pair<int, int>> HAIRS{{378, 306}, {402, 294}, {430, 296}, {452, 330},
                                             {548, 330}, {570, 296}, {598, 294}, {622, 306}};
const std::vector<std::pair<int, int>> PIMPLES{{424, 260}, {482, 242}, {546, 248}, {598, 274}, {346, 452},
                                               {332, 522}, {654, 450}, {670, 518}, {388, 595}, {612, 595}};

// Consent, the main menu's play, the character's play (an advert over the face treatment, closed
// with its button), back to the level selection, the face spa played through, its Next (an
// advert over the leg spa, closed), then a tap on the leg spa's first tool.
std::string playThroughTheFaceSpa() {
  std::ostringstream script;
  script << "at 1 press 640 585\nwait 0.1\nrelease 640 585\n"
            "at 2 press 640 510\nwait 0.1\nrelease 640 510\n"
            "at 2.8 screenshot character\n"
            "at 3 press 940 400\nwait 0.1\nrelease 940 400\n"
            "at 3.4 screenshot first-advert\n"
            "at 3.6 press 1070 120\nwait 0.1\nrelease 1070 120\n"
            "at 4.2 key back\n"
            "at 5 press 488 375\nwait 0.1\nrelease 488 375\n"
            "at 7 press 900 80\nwait 0.1\nrelease 900 80\n";
  double t = 8;
  auto rub = [&](int fromX, int fromY, const std::vector<std::pair<int, int>>& spots, double seconds) {
    script << "at " << t << " press " << fromX << " " << fromY << "\n";
    for (int i = 1; i <= 4; ++i)
      script << "wait 0.05\nmove " << fromX + (spots[0].first - fromX) * i / 4 << " "
             << fromY + (spots[0].second - fromY) * i / 4 << "\n";
    for (const auto& [x, y] : spots)
      for (int i = 0; i < int(seconds * 30); ++i)
        script << "wait 0.0333\nmove " << x + (i % 2 ? 12 : -12) << " " << y << "\n";
    script << "wait 0.05\nrelease " << spots.back().first << " " << spots.back().second << "\n";
    t += 0.45 + double(spots.size()) * seconds + 1.5;
  };
  auto below = [](const std::vector<std::pair<int, int>>& spots, int by) {
    std::vector<std::pair<int, int>> out;
    for (const auto& [x, y] : spots) out.emplace_back(x, y + by);
    return out;
  };
  rub(1110, 160, below(HAIRS, TWEEZER_TIP), 0.3);
  rub(1110, 300, below(PIMPLES, TWEEZER_TIP - 20), 0.25);
  rub(1110, 440, {{500, 410 + BRUSH_TIP}}, 2.6);
  rub(1110, 580, {{500, 480}}, 0.6);
  t += 5.5;
  script << "at " << t << " screenshot facespa-next\n"
         << "at " << t + 0.5 << " press 890 600\nwait 0.1\nrelease 890 600\n"
         << "at " << t + 1.0 << " screenshot advert\n"
         << "at " << t + 1.5 << " press 1070 120\nwait 0.1\nrelease 1070 120\n"
         << "at " << t + 2.0 << " screenshot closed\n"
         << "at " << t + 2.2 << " press 900 80\nwait 0.1\nrelease 900 80\n"
         << "at " << t + 2.6 << " quit\n";
  return script.str();
}

// What the leg spa writes when its first tool is tapped: the sign that play went on there.
const char* const LEG_SPA_FIRST_STEP = "GameManager >> Razor";

class AdsRunTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("spa-ads-" + std::to_string(getpid()) + "-" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }

  // clang-format off
  Outcome play(const std::string& name, const std::string& script, std::vector<std::string> extra = {}) {
    const fs::path folder = dir / name;
    fs::create_directories(folder);
    std::ofstream(folder / "script.txt") << script;
    std::vector<std::string> flags{"--headless", "--seed", "5", "--data-dir", (folder / "data").string(),
                                   "--script", (folder / "script.txt").string(), "--screenshots", folder.string(),
                                   "--assets", unspacedAssets().string(), "--ad-log"};
    flags.insert(flags.end(), extra.begin(), extra.end());
    return runGame(folder, flags);
  }
  // clang-format on

  // The game's assets with full-screen adverts as soon as asked for (the shipped spacing would
  // hold them back for a minute), made once per test.
  fs::path unspacedAssets() {
    const fs::path assets = dir / "assets";
    if (fs::exists(assets)) return assets;
    fs::copy(fs::path(SPA_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    std::string settings = readFile(assets / "settings.json");
    for (const char* key : {"\"fullScreenAdFirstAfterSeconds\": 60", "\"fullScreenAdGapSeconds\": 90"}) {
      const size_t at = settings.find(key);
      EXPECT_NE(at, std::string::npos) << key;
      if (at == std::string::npos) continue;
      const std::string k(key);
      settings.replace(at, k.size(), k.substr(0, k.rfind(' ') + 1) + "0");
    }
    std::ofstream(assets / "settings.json", std::ios::binary | std::ios::trunc) << settings;
    return assets;
  }

  // Each line found after the one before it.
  static void expectInOrder(const std::string& log, const std::vector<std::string>& lines) {
    size_t at = 0;
    for (const std::string& line : lines) {
      const size_t next = log.find(line, at);
      ASSERT_NE(next, std::string::npos) << "missing, or out of order: " << line << "\n" << log;
      at = next + line.size();
    }
  }

  fs::path dir;
};

TEST_F(AdsRunTest, TheFaceSpasNextShowsATestAdvertThatTheChildClosesAndPlayGoesOn) {
  const Outcome r = play("ads", playThroughTheFaceSpa());
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // The loads answer in their own time, all before the first request.
  for (const char* loaded :
       {"HandleAdLoaded event received.", "AdsManagerX >> AdMob >> InterstitialAdLoaded event received.",
        "AdsManagerX >> InterstitialAdReady of AdMob Interstitial Ad for State = Main Menu"}) {
    SCOPED_TRACE(loaded);
    expectInOrder(r.err, {"AdsManagerX >> Initializing Ads!", "AdsManagerX >> AdMob >> InitNetwork Banner",
                          loaded, "AdsManagerX >> ShowGameStateAd called for State = MAINMENU"});
  }
  // The character's play: AdMob's interstitial, closed with its button, loaded again.
  expectInOrder(r.err,
                {"AdsManagerX >> ShowGameStateAd called for State = MAINMENU",
                 "AdsManagerX >> AdMob >> ShowAd Interstitial", "test advert: AdMob Interstitial at",
                 "AdsManagerX >> ShowInterstitialAd AdMob Interstitial Ad showing for State = Main Menu",
                 "AdsManagerX >> AdMob >> InterstitialAdOpened event received.",
                 "test advert: AdMob Interstitial closed",
                 "AdsManagerX >> AdMob >> InterstitialAdClosed event received.",
                 // The face spa played through; its Next: the first ready advert, closed; play goes on.
                 "GameManager >> BlackHead", "AdsManagerX >> ShowGameStateAd called for State = MAINMENU",
                 " showing for State = Main Menu", "test advert: ", " closed", LEG_SPA_FIRST_STEP});
  // Chartboost's lines are in the log too.
  EXPECT_NE(r.err.find("AdsManagerX >> Chartboost >> didCacheInterstitial: cb_rev_loop"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;

  // The advert is on the picture (its lavender header band) and gone after the close.
  const Pixel band = pixelAt(dir / "ads/advert.png", 640, 124);
  EXPECT_EQ(band.r, 0xB9);
  EXPECT_EQ(band.g, 0xA6);
  EXPECT_EQ(band.b, 0xFF);
  const Pixel after = pixelAt(dir / "ads/closed.png", 640, 124);
  EXPECT_FALSE(after.r == 0xB9 && after.g == 0xA6 && after.b == 0xFF);
  // The banner strip (butter) along the bottom edge.
  const Pixel strip = pixelAt(dir / "ads/character.png", 640, 700);
  EXPECT_GT(strip.r, 240);
  EXPECT_GT(strip.g, 200);
  EXPECT_LT(strip.b, 160);

  // The simulated networks answer by the game clock: the same seed, the same run.
  const Outcome again = play("again", playThroughTheFaceSpa());
  std::string log = again.err;
  const std::string from = (dir / "again").string(), to = (dir / "ads").string();
  for (size_t at; (at = log.find(from)) != std::string::npos;) log.replace(at, from.size(), to);
  EXPECT_EQ(log, r.err);
}

TEST_F(AdsRunTest, WithNoAdsNothingIsLoadedOrShownAndPlayGoesTheSameWay) {
  const Outcome r = play("no-ads", playThroughTheFaceSpa(), {"--no-ads"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  expectInOrder(r.err,
                {"app: ads-free for this run (--no-ads)", "AdsManagerX >> IsAdsFree Enabled!",
                 "AdsManagerX >> ShowGameStateAd called for State = MAINMENU", "GameManager >> BlackHead",
                 "AdsManagerX >> ShowGameStateAd called for State = MAINMENU", LEG_SPA_FIRST_STEP});
  for (const char* never :
       {"Initializing Ads!", "InitNetwork", "test advert:", "event received", "ShowInterstitialAd"})
    EXPECT_EQ(r.err.find(never), std::string::npos) << never << "\n" << r.err;
  const Pixel strip = pixelAt(dir / "no-ads/character.png", 640, 700);
  EXPECT_FALSE(strip.r > 240 && strip.g > 200 && strip.b < 160) << "no banner";
  // Nothing stored: the next plain run has its adverts again.
  const std::string stored = readFile(dir / "no-ads/data/settings.json");
  EXPECT_EQ(stored.find("AdsManager_IsAdsFree"), std::string::npos) << stored;
}

TEST_F(AdsRunTest, NoAdvertIsAskedForWhileTheFirstLaunchsConsentPopupIsUp) {
  const Outcome r = play("consent", "at 4 screenshot consent\nat 5 quit\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char* never : {"AdsManagerX", "test advert:", "test SDK"})
    EXPECT_EQ(r.err.find(never), std::string::npos) << never << "\n" << r.err;
}

}  // namespace
