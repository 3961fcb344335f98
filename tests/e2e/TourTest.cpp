// The tour: the built game played by the pointer from its first start through every treatment
// and back to the character screen (tests/e2e/tour.txt, the script behind docs/tour.gif).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "GameRun.h"

namespace {

namespace fs = std::filesystem;
using e2e::Outcome;
using e2e::readFile;
using e2e::runGame;

const fs::path SOURCE = SPA_SOURCE_DIR;

size_t occurrences(const std::string& text, const std::string& line) {
  size_t n = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) ++n;
  return n;
}

// The treatments in the order they are played, with their steps in order.
struct Treatment {
  const char* layout;
  std::vector<const char*> modes;
};
const std::vector<Treatment> TREATMENTS{
    {"FaceTreatment", {"LipBam", "DarkCircleStick", "WrinkleCream", "RashIce"}},
    {"FaceSpa", {"Tweezer", "PimpleRemover", "MaskBrush", "BlackHead"}},
    {"LegSpa", {"Razor", "Wax", "Strip", "Cream"}},
    {"BodySpa", {"BodyMask", "Towel", "Stone", "Oil"}},
};

// The six characters a child can pick, each with her skin colour, and the tour's screenshots
// (one per screen) with a patch of her bare skin: face, face, legs, back.
struct Player {
  int character;
  int r, g, b;  // skin
};
const std::vector<Player> PLAYERS{{1, 0xFF, 0xD9, 0xC2}, {2, 0xFF, 0xE9, 0xDD}, {3, 0x9A, 0x64, 0x40},
                                  {4, 0xF0, 0xC2, 0x9A}, {5, 0xC9, 0x8E, 0x62}, {6, 0x6E, 0x45, 0x2E}};
void PrintTo(const Player& p, std::ostream* os) { *os << "Character" << p.character; }
struct SkinPatch {
  const char* shot;
  int x0, y0, x1, y1;
};
const std::vector<SkinPatch> SKIN_PATCHES{{"tour-010", 440, 420, 560, 470},
                                          {"tour-050", 440, 420, 560, 470},
                                          {"tour-110", 230, 250, 370, 600},
                                          {"bodyspa-start", 360, 380, 460, 480}};

// Pixels of the patch within a few levels of the colour.
int pixelsOf(const fs::path& png, const SkinPatch& p, const Player& skin) {
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (!loaded) return -1;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  int n = 0;
  for (int y = p.y0; y < p.y1 && y < s->h; ++y)
    for (int x = p.x0; x < p.x1 && x < s->w; ++x) {
      const auto* px = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
      if (std::abs(px[0] - skin.r) <= 6 && std::abs(px[1] - skin.g) <= 6 && std::abs(px[2] - skin.b) <= 6)
        ++n;
    }
  SDL_FreeSurface(s);
  return n;
}

class TourTest : public testing::TestWithParam<Player> {};

// Character1 plays from a first start; the others as a stored choice of an earlier run.
TEST_P(TourTest, TheWholeGamePlaysInOrderAndEndsOnTheCharacterScreensSecondVisit) {
  const Player& player = GetParam();
  const fs::path dir = fs::temp_directory_path() /
                       ("spa-tour-" + std::to_string(getpid()) + "-" + std::to_string(player.character));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  if (player.character != 1)
    std::ofstream(dir / "data" / "settings.json") << "{\"Character\": " << player.character << "}\n";
  const Outcome run = runGame(
      dir, {"--headless", "--no-ads", "--seed", "3", "--data-dir", (dir / "data").string(), "--script",
            (SOURCE / "tests" / "e2e" / "tour.txt").string(), "--screenshots", dir.string(), "--sound-log"});
  const std::string& log = run.err;
  ASSERT_EQ(run.exitCode, 0) << log;
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;

  // Every release logs the step then current: each treatment's names in order, then the empty
  // name of a finished screen, and the next screen after it.
  size_t at = log.find("screen: Character\n");
  ASSERT_NE(at, std::string::npos) << log;
  for (const Treatment& t : TREATMENTS) {
    for (const char* mode : t.modes) {
      const size_t next = log.find(std::string("GameManager >> ") + mode + "\n", at);
      ASSERT_NE(next, std::string::npos) << t.layout << ": missing, or out of order: " << mode << "\n" << log;
      at = next;
    }
    at = log.find("GameManager >> \n", at);
    ASSERT_NE(at, std::string::npos) << t.layout << " was not finished\n" << log;
  }
  // The body spa's Next leads back: the character screen is built a second time, and its
  // visit counter with it.
  const size_t back = log.find("screen: Character\n", at);
  ASSERT_NE(back, std::string::npos) << "the tour does not end on the character screen\n" << log;
  EXPECT_EQ(occurrences(log, "screen: Character\n"), 2u) << log;
  EXPECT_EQ(log.find("screen: ", back + 1), std::string::npos) << "nothing after the second visit";

  // The praise she hears: every finished step chimes and brings one cheer of its own; no two
  // voices ever sound at once; a cheer nobody earned keeps 4 s from the voice before it; the
  // finale says "You made it!" and "Wow!".
  struct Voice {
    std::string clip;
    double from, to;
    bool unasked;
  };
  std::vector<Voice> voices;
  size_t chimes = 0;
  bool cheerOwed = false;
  std::string before;  // the line before, for the ledger's own record of each voice
  for (const std::string& line : e2e::lines(log)) {
    if (line == "[info] sound: once Game/StepDone") {
      EXPECT_FALSE(cheerOwed) << "a step finished with no cheer of its own before the next one";
      cheerOwed = true;
      ++chimes;
    }
    char clip[128] = {}, rest[16] = {};
    double from = 0, to = 0;
    if (std::sscanf(line.c_str(), "[info] voice: %127s from %lf to %lf%15s", clip, &from, &to, rest) >= 3) {
      voices.push_back({clip, from, to, std::string(rest) == "unasked"});
      EXPECT_EQ(before, std::string("[info] sound: once ") + clip) << "the ledger plays what the voice says";
      const bool cheer = voices.back().clip.find("Voice") != std::string::npos &&
                         voices.back().clip.find("YouMadeIt") == std::string::npos;
      if (cheerOwed && cheer && !voices.back().unasked) cheerOwed = false;
    }
    before = line;
  }
  EXPECT_FALSE(cheerOwed) << "the last step's cheer";
  EXPECT_EQ(chimes, TREATMENTS.size() * 4) << "every step of the round chimes, the massage too";
  for (size_t i = 1; i < voices.size(); ++i) {
    EXPECT_GE(voices[i].from, voices[i - 1].to) << voices[i].clip << " over " << voices[i - 1].clip;
    if (voices[i].unasked) {
      EXPECT_GE(voices[i].from, voices[i - 1].to + 4.0) << voices[i].clip;
    }
  }
  const size_t finale = log.find("finale: the round is done");
  ASSERT_NE(finale, std::string::npos);
  const size_t madeIt = log.find("voice: Voices/en/YouMadeItVoice", finale);
  EXPECT_NE(madeIt, std::string::npos);
  EXPECT_NE(log.find("voice: Voices/en/EndScreenWow", madeIt), std::string::npos);

  for (const char* shot : {"tour-000", "bodyspa-start", "character-again"})
    EXPECT_TRUE(fs::exists(dir / (std::string(shot) + ".png"))) << shot;
  // She is the one treated on every screen.
  for (const SkinPatch& patch : SKIN_PATCHES)
    EXPECT_GT(pixelsOf(dir / (std::string(patch.shot) + ".png"), patch, player), 200) << patch.shot;
  if (!testing::Test::HasFailure()) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(EveryCharacter, TourTest, testing::ValuesIn(PLAYERS),
                         [](const testing::TestParamInfo<Player>& info) {
                           return "Character" + std::to_string(info.param.character);
                         });

}  // namespace
