// Every language on screen and in the ears: each table complete and used, every letter in the
// one font the game ships, each text fitting its box at the game's font size and keeping clear
// of its popup's rim, each voice and the tune decoding, and the tune's loop point joining
// without a jump.

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "app/AssetCheck.h"
#include "engine/resources/Resources.h"
#include "game/StringKeys.h"
#include "game/screens/GrownUpGate.h"
#include "game/screens/Loading.h"
#include "platform/sdl/SdlRenderer.h"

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

// The face of the panel, card or button a text is drawn on, in layout units (y up): the frame's
// rectangle less the rim its picture draws, that is the innermost opaque <rect> of the SVG that
// spans most of it (the cream face inside the popups' coloured rims). A picture without one (a
// round key) is all face.
struct Face {
  float left = 0, right = 0, bottom = 0, top = 0;
};

Face faceOf(const std::string& sprite, float cx, float cy, float w, float h) {
  Face face{cx - w / 2, cx + w / 2, cy - h / 2, cy + h / 2};
  std::ifstream in(ASSETS / "sprites" / (sprite + ".svg"));
  const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto number = [](const std::string& tag, const std::string& name) {
    const size_t at = tag.find(" " + name + "=\"");
    return at == std::string::npos ? -1.0f : std::stof(tag.substr(at + name.size() + 3));
  };
  const size_t open = svg.find("<svg");
  if (open == std::string::npos) return face;
  const std::string root = svg.substr(open, svg.find('>', open) - open);
  const float sw = number(root, "width"), sh = number(root, "height");
  if (sw <= 0 || sh <= 0) return face;
  float best = -1;
  for (size_t at = svg.find("<rect"); at != std::string::npos; at = svg.find("<rect", at + 1)) {
    const std::string tag = svg.substr(at, svg.find('>', at) - at);
    const float x = number(tag, "x"), y = number(tag, "y"), rw = number(tag, "width"),
                rh = number(tag, "height");
    // Shadows and outlines are no face; nor is a thin strip drawn across it.
    if (rw < sw * 0.8f || rh < sh * 0.6f || x <= best || tag.find("fill=\"none\"") != std::string::npos ||
        tag.find("opacity=") != std::string::npos)
      continue;
    best = x;
    face = {cx - w / 2 + x * w / sw, cx - w / 2 + (x + rw) * w / sw, cy + h / 2 - (y + rh) * h / sh,
            cy + h / 2 - y * h / sh};
  }
  return face;
}

struct Box {
  std::string where, key;
  float width = 0, height = 0, fontSize = 48;
  float x = 0, y = 0;  // the box's centre on its canvas
  bool framed = false;
  Face face;  // of the panel it is drawn on, when framed
};

// Every text a layout names by key, with its box, font size and the face it is drawn on: that of
// the nearest object above it with a picture, or of a sibling "Panel" (the gate's).
void collect(const nlohmann::json& object, const std::string& path, float px, float py, const Face* frame,
             std::vector<Box>& out) {
  const std::string here = path + "/" + object.value("name", "");
  const float x = px + (object.contains("position") ? object["position"][0].get<float>() : 0.0f);
  const float y = py + (object.contains("position") ? object["position"][1].get<float>() : 0.0f);
  const float w = object.contains("size") ? object["size"][0].get<float>() : 0.0f;
  const float h = object.contains("size") ? object["size"][1].get<float>() : 0.0f;
  Face own;
  if (object.contains("components"))
    for (const auto& c : object["components"]) {
      if (c.value("type", "") == "Image" && c.contains("sprite") && w > 0 && h > 0) {
        own = faceOf(c["sprite"], x, y, w, h);
        frame = &own;
      }
      if (c.value("type", "") == "Text") {
        Box b;
        b.where = here;
        b.key = c.value("key", "");
        b.fontSize = c.value("fontSize", 48.0f);
        b.width = w, b.height = h, b.x = x, b.y = y;
        if (frame) b.framed = true, b.face = *frame;
        out.push_back(b);
      }
    }
  Face panel;
  if (object.contains("children")) {
    for (const auto& child : object["children"])
      if (child.value("name", "") == "Panel" && child.contains("components") && child.contains("size"))
        for (const auto& c : child["components"])
          if (c.value("type", "") == "Image" && c.contains("sprite")) {
            const float cx = x + child["position"][0].get<float>(),
                        cy = y + child["position"][1].get<float>();
            panel = faceOf(c["sprite"], cx, cy, child["size"][0], child["size"][1]);
            frame = &panel;
          }
    for (const auto& child : object["children"]) collect(child, here, x, y, frame, out);
  }
}

std::vector<Box> layoutTexts(const std::string& file) {
  std::ifstream in(ASSETS / "layouts" / file);
  const nlohmann::json doc = nlohmann::json::parse(in);
  std::vector<Box> out;
  for (const auto& o : doc.is_array() ? doc : doc.value("objects", nlohmann::json::array({doc})))
    collect(o, file, 0, 0, nullptr, out);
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
  for (const char* file :
       {"scenes/Loading.json", "scenes/Game.json", "pieces/GrownUpGate.json", "pieces/ParentsCorner.json"})
    for (Box& b : layoutTexts(file)) {
      for (const Filled& f : filled)
        if (b.where.size() >= std::string(f.object).size() &&
            b.where.compare(b.where.size() - std::string(f.object).size(), std::string::npos, f.object) ==
                0 &&
            b.where.rfind(f.file, 0) == 0)
          b.key = f.key;
      if (!b.key.empty()) boxes.push_back(b);
      if (b.key == "consent.body") {  // the same box shows the words of a run without adverts
        b.key = game::Loading::NO_ADS_BODY_KEY;
        boxes.push_back(b);
      }
    }
  ASSERT_GE(boxes.size(), 8u);
  ASSERT_GE(std::count_if(boxes.begin(), boxes.end(), [](const Box& b) { return b.framed; }), 8);

  for (const std::string& tag : resources.strings().languages()) {
    resources.setLanguage(tag);
    const engine::Strings& s = resources.strings();
    for (const Box& b : boxes) {
      std::string text = s.get(b.key);
      if (b.key == "gate.question") {
        int widest = 0, widestWidth = -1;
        for (int d = 0; d < 10; ++d) {
          const int w = drawer->measureText(s.get(game::GrownUpGate::digitKey(d)), b.fontSize, 0, 0).width;
          if (w > widestWidth) widest = d, widestWidth = w;
        }
        text = game::GrownUpGate::questionText({widest, widest, widest, widest}, s);
      }
      text = engine::Strings::fill(
          text, {{"network", "Chartboost"}, {"seconds", "30"}, {"kind", s.get("ad.kind.video")}});
      const auto fit = drawer->measureText(text, b.fontSize, b.width, b.height);
      const std::string what = tag + " " + b.where + " \"" + text + "\"";
      EXPECT_GT(fit.width, 0) << what << ": nothing drawn";
      EXPECT_LE(fit.width, b.width) << what;
      EXPECT_LE(fit.height, b.height) << what;
      EXPECT_GE(fit.pixels, b.fontSize * 0.75f)
          << what << ": drawn at " << fit.pixels << " of " << b.fontSize;
      // On a popup, card or button the lines keep clear of the rim: a third of their size at
      // least on either side, and within the face top to bottom (centred in their box).
      if (b.framed) {
        const float margin = fit.pixels * 0.3f;
        EXPECT_GE(b.x - fit.width / 2.0f, b.face.left + margin) << what << ": touches the left rim";
        EXPECT_LE(b.x + fit.width / 2.0f, b.face.right - margin) << what << ": touches the right rim";
        EXPECT_LE(b.y + fit.height / 2.0f, b.face.top) << what << ": over the top of its face";
        EXPECT_GE(b.y - fit.height / 2.0f, b.face.bottom) << what << ": below the bottom of its face";
      }
    }
  }
}

TEST_F(TextFitTest, OneShippedFontHasEveryLetterOfEveryLanguage) {
  // Every text of every table, in the one face every language is drawn in: no letter shows as
  // a box, whatever its script (Polish ę, Turkish ğ and İ, Cyrillic, the no-break space).
  for (const std::string& tag : resources.strings().languages()) {
    resources.setLanguage(tag);
    std::ifstream in(ASSETS / "strings" / (tag + ".json"));
    const std::map<std::string, std::string> table = nlohmann::json::parse(in);
    for (const auto& [key, value] : table)
      EXPECT_TRUE(drawer->fontCovers(value, 32)) << tag << " " << key << ": a letter the font lacks";
  }
  EXPECT_FALSE(drawer->fontCovers("\xE4\xB8\xAD", 32))
      << "a CJK letter should be missing: the check checks nothing";
  EXPECT_GT(drawer->measureText("Взрослые", 32, 0, 0).width, 100);
}

TEST(FontFileTest, TheGameDrawsInTheFontItShipsAndReadsNoSystemFolder) {
  // The face is a file under the assets (the browser build packs them), licensed to ship.
  EXPECT_TRUE(fs::is_regular_file(ASSETS / engine::SdlRenderer::FONT_FILE));
  EXPECT_TRUE(fs::is_regular_file(ASSETS / "fonts" / "OFL.txt"));
  EXPECT_EQ(std::string(engine::SdlRenderer::FONT_FILE).find("/usr/"), std::string::npos);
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
  const char* voices[] = {"NiceVoice",     "AwesomeVoice",   "GreatVoice",
                          "WellDoneVoice", "YouMadeItVoice", "EndScreenWow"};
  const engine::Strings strings(ASSETS / "strings");
  for (const std::string& tag : strings.languages())
    for (const char* voice : voices) {
      const fs::path file = ASSETS / "sounds/Voices" / tag / (std::string(voice) + ".ogg");
      const std::vector<int16_t> pcm = decode(file);
      ASSERT_GT(pcm.size(), 22050u / 4) << file << " is missing, does not decode or is too short";
      const int peak =
          *std::max_element(pcm.begin(), pcm.end(), [](int a, int b) { return std::abs(a) < std::abs(b); });
      // Loud enough to hear, and under -2 dBFS (the voices peak at -3, the encoder may add a little).
      EXPECT_GT(std::abs(peak), 32768 / 8) << file;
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
