// Every language on screen and in the ears: each table complete and used, each text fitting its
// box at the game's font size in the font it is drawn in, each voice and the tune decoding, and
// the tune's loop point joining without a jump.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/AssetCheck.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/resources/Resources.h"
#include "game/core/StringKeys.h"
#include "game/screens/GrownUpGate.h"

namespace {

namespace fs = std::filesystem;
// Checks the shipped assets in three ways: the string tables against the keys in use, the layout
// texts against their boxes, and the sound files against what they decode to. For the texts,
// layoutTexts walks a layout's JSON into a list of Box, and the fixture's SdlRenderer measures
// each one in every language. The languages come from the strings folder, so a new table there
// brings its texts and voices under the same checks.
const fs::path ASSETS = fs::path(SPA_SOURCE_DIR) / "assets";

TEST(LanguagesTest, EveryLanguageHasEveryTextAndNoneUnused) {
  const std::vector<std::string> faults = app::checkStrings(ASSETS, game::codeStringKeys());
  for (const std::string& f : faults) ADD_FAILURE() << f;
  // The tests below loop over the languages found, and with none found they would pass without
  // checking a text or a voice; this floor rules that out.
  EXPECT_GE(engine::Strings(ASSETS / "strings").languages().size(), 10u);
}

// One text of a layout, with the path that names it in failures. A text whose layout gives no size
// keeps a width of 0 and cannot pass the fit test, which wants a drawn width above 0 and within
// the box.
struct Box {
  std::string where, key;
  float width = 0, height = 0, fontSize = 48;
};

// Every text a layout names by key, with its box and font size.
void collect(const nlohmann::json& object, const std::string& path, std::vector<Box>& out) {
  // The path begins with the file name and grows by one name a level, as in "scenes/Game.json"
  // down to "/Banner/Caption". The fit test matches on its beginning and its end, so both must
  // stay in this form.
  const std::string here = path + "/" + object.value("name", "");
  if (object.contains("components"))
    for (const auto& c : object["components"])
      if (c.value("type", "") == "Text") {
        Box b;
        b.where = here;
        // A text without a key is still collected, with an empty one, so that the fit test can
        // give it the key code uses.
        b.key = c.value("key", "");
        b.fontSize = c.value("fontSize", 48.0f);
        if (object.contains("size")) b.width = object["size"][0], b.height = object["size"][1];
        out.push_back(b);
      }
  if (object.contains("children"))
    for (const auto& child : object["children"]) collect(child, here, out);
}

std::vector<Box> layoutTexts(const std::string& file) {
  std::ifstream in(ASSETS / "layouts" / file);
  const nlohmann::json doc = nlohmann::json::parse(in);
  std::vector<Box> out;
  // A layout may be a bare array, an object with an "objects" list, or a single object, which is
  // wrapped into a list of one. The array is asked about first because value() throws on anything
  // but an object.
  for (const auto& o : doc.is_array() ? doc : doc.value("objects", nlohmann::json::array({doc}))) collect(o, file, out);
  return out;
}

class TextFitTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // A small surface in memory is enough, as texts are only measured here; the software renderer
    // needs no window.
    surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    drawer = std::make_unique<engine::SdlRenderer>(renderer, resources);
  }
  void TearDown() override {
    // Taken down in the reverse order of making: the drawer uses the renderer, and the renderer
    // draws on the surface.
    drawer.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    SDL_Quit();
  }
  engine::Resources resources{ASSETS};
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<engine::SdlRenderer> drawer;
};

TEST_F(TextFitTest, EveryTextFitsItsBoxInEveryLanguageAtNearlyItsOwnSize) {
  // Texts whose words code fills in, at their widest: the gate with its four widest digit
  // words, a banner of the longer network's name, a two-digit countdown.
  struct Filled {
    const char* file;
    const char* object;
    const char* key;
  };
  const Filled filled[] = {{"pieces/GrownUpGate.json", "/Question", "gate.question"},
                           {"scenes/Game.json", "/Banner/Caption", "ad.banner"},
                           {"scenes/Game.json", "/Countdown", "ad.closeIn"},
                           {"scenes/Game.json", "/FullScreen/Card/Detail", "ad.detail"}};
  std::vector<Box> boxes;
  for (const char* file : {"scenes/Loading.json", "scenes/Game.json", "pieces/GrownUpGate.json"})
    for (Box& b : layoutTexts(file)) {
      // The length is compared first, because a path shorter than the object's name would make the
      // unsigned subtraction wrap and compare() throw. The last condition asks that the path begin
      // with the file name.
      for (const Filled& f : filled)
        if (b.where.size() >= std::string(f.object).size() &&
            b.where.compare(b.where.size() - std::string(f.object).size(), std::string::npos, f.object) == 0 &&
            b.where.rfind(f.file, 0) == 0)
          b.key = f.key;
      if (!b.key.empty()) boxes.push_back(b);
    }
  ASSERT_GE(boxes.size(), 8u);

  for (const std::string& tag : resources.strings().languages()) {
    resources.setLanguage(tag);
    const engine::Strings& s = resources.strings();
    for (const Box& b : boxes) {
      std::string text = s.get(b.key);
      if (b.key == "gate.question") {
        // Starting at -1 lets the first digit win even at width 0. Four times the widest word
        // stands for the longest question, whichever digits the gate picks.
        int widest = 0, widestWidth = -1;
        for (int d = 0; d < 10; ++d) {
          const int w = drawer->measureText(s.get(game::GrownUpGate::digitKey(d)), b.fontSize, 0, 0).width;
          if (w > widestWidth) widest = d, widestWidth = w;
        }
        text = game::GrownUpGate::questionText({widest, widest, widest, widest}, s);
      }
      text = engine::Strings::fill(text, {{"network", "Chartboost"}, {"seconds", "30"}, {"kind", s.get("ad.kind.video")}});
      const auto fit = drawer->measureText(text, b.fontSize, b.width, b.height);
      const std::string what = tag + " " + b.where + " \"" + text + "\"";
      EXPECT_GT(fit.width, 0) << what << ": nothing drawn";
      EXPECT_LE(fit.width, b.width) << what;
      EXPECT_LE(fit.height, b.height) << what;
      // A long text is drawn smaller to fit its box, so fitting alone proves little: at size 48 it
      // may go down to 36 pixels and no further.
      EXPECT_GE(fit.pixels, b.fontSize * 0.75f) << what << ": drawn at " << fit.pixels << " of " << b.fontSize;
    }
  }
}

TEST_F(TextFitTest, LettersTheMainFontLacksAreDrawnInTheRoundedOne) {
  EXPECT_TRUE(drawer->mainFontCovers("Grown-ups: tap seven", 32));
  EXPECT_TRUE(drawer->mainFontCovers("Dorośli: naciśnijcie pięć, Ünlü ş ı", 32));
  EXPECT_FALSE(drawer->mainFontCovers("Взрослые", 32));
  // One letter is enough to fail a whole text: the ğ is the only letter beyond ASCII here that the
  // line above has not already passed.
  EXPECT_FALSE(drawer->mainFontCovers("kullandığımızı", 32));
  // The Russian gate draws at full size in the rounded font, not as empty boxes.
  EXPECT_GT(drawer->measureText("Взрослые", 32, 0, 0).width, 100);
}

// Decoded as the game's mixer would, into 16-bit mono at the file's own 22.05 kHz, so the
// samples are the file's.
class SoundFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_OGG);
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 1024), 0) << Mix_GetError();
  }
  void TearDown() override {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
  }
  std::vector<int16_t> decode(const fs::path& file) {
    Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
    // A file that will not load gives no samples, and the callers' length checks then report it by
    // name.
    if (!chunk) return {};
    const auto* samples = reinterpret_cast<const int16_t*>(chunk->abuf);
    // alen counts bytes and a sample takes two. The samples are copied out because the chunk's
    // buffer goes when it is freed.
    std::vector<int16_t> out(samples, samples + chunk->alen / 2);
    Mix_FreeChunk(chunk);
    return out;
  }
};

TEST_F(SoundFilesTest, EveryLanguageHasEveryVoiceAndEachDecodesToSound) {
  const char* voices[] = {"NiceVoice", "AwesomeVoice", "GreatVoice", "WellDoneVoice", "YouMadeItVoice", "EndScreenWow"};
  const engine::Strings strings(ASSETS / "strings");
  for (const std::string& tag : strings.languages())
    for (const char* voice : voices) {
      const fs::path file = ASSETS / "sounds/Voices" / tag / (std::string(voice) + ".ogg");
      const std::vector<int16_t> pcm = decode(file);
      // At least a quarter of a second, 5512 samples. It has to stop the test, since an empty list
      // has no peak to read below.
      ASSERT_GT(pcm.size(), 22050u / 4) << file << " is missing, does not decode or is too short";
      // Compared by size without sign, as the loudest sample may be negative; the int parameters
      // keep abs(-32768) from overflowing.
      const int peak = *std::max_element(pcm.begin(), pcm.end(), [](int a, int b) { return std::abs(a) < std::abs(b); });
      // Loud enough to hear, and under -2 dBFS (the voices peak at -3, the encoder may add a little).
      EXPECT_GT(std::abs(peak), 32768 / 8) << file;
      // 26000 of 32768 is about 0.79, or -2 dB; a peak at -3 dB lies near 23200.
      EXPECT_LT(std::abs(peak), 26000) << file;
    }
}

TEST_F(SoundFilesTest, EachTuneLastsTwoMinutesAndItsLoopPointJoinsWithoutAJump) {
  uintmax_t bytes = 0;
  for (const char* tune : {"SpaTune", "SpaTuneCalm"}) {
    const fs::path file = ASSETS / "sounds/Music" / (std::string(tune) + ".ogg");
    const std::vector<int16_t> pcm = decode(file);
    ASSERT_GT(pcm.size(), size_t(120 * 22050)) << file << ": at least two minutes";
    int inside = 0;
    // The largest step between neighbouring samples is the measure for the join, so a lively tune
    // is allowed a larger one than a calm tune.
    for (size_t i = 1; i < pcm.size(); ++i) inside = std::max(inside, std::abs(pcm[i] - pcm[i - 1]));
    const int across = std::abs(pcm.front() - pcm.back());
    EXPECT_LE(across, inside) << file << ": the step from the last sample to the first";
    // With a largest step of 8000 inside the tune, the join may be at most 1000.
    EXPECT_LE(across, inside / 8) << file << ": the join is smoother than the tune's own steps";
    bytes += fs::file_size(file);
  }
  // The limit is 1.5 MiB for both tunes together, not for each.
  EXPECT_LE(bytes, 1536u * 1024u) << "the music in all";
}

}  // namespace
