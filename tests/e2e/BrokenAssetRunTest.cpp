// The game started on a copy of its assets with one file damaged (emptied, cut to half its
// length, or replaced by noise), one kind of file at a time. A picture draws as the
// placeholder, a sound is silent, a text shows its key, a font gives way to the fallback; the
// game plays on to the menu. A layout
// the game cannot build stops the start with exit status 1 and one last line naming the file,
// before the loading screen ends.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <random>

#include "GameRun.h"

namespace e2e {
namespace {

enum class Damage { Empty, Half, Noise };

const char* damageName(Damage d) {
  return d == Damage::Empty ? "empty" : d == Damage::Half ? "half" : "noise";
}

struct Kind {
  const char* name;
  const char* file;      // under the assets folder, as damaged
  const char* replaces;  // the asset file it stands in for (another extension), or null
  // What the log says of it; for a layout, the start's last line begins with this.
  const char* line;
  bool stops;        // a layout: exit 1 before the menu
  bool placeholder;  // the menu shows the placeholder where the play button was
  // Not in the assets but named by this flag (the font: a system file by default): the damaged
  // copy is written beside the run and passed with it.
  const char* flag = nullptr;
};

// The play button's pixels in the menu's screenshot: where the placeholder is looked for.
constexpr int BUTTON_X0 = 560, BUTTON_X1 = 720, BUTTON_Y0 = 420, BUTTON_Y1 = 600;

const Kind KINDS[] = {
    {"svg", "sprites/Shell/ButtonPlay.svg", nullptr, "unreadable sprite \"Shell/ButtonPlay\"", false, true},
    {"png", "sprites/Shell/ButtonPlay.png", "sprites/Shell/ButtonPlay.svg", "sprite \"Shell/ButtonPlay\"",
     false, true},
    {"wav", "sounds/Game/ButtonClick.wav", nullptr, "unreadable clip \"Game/ButtonClick\"", false, false},
    {"ogg", "sounds/Voices/en/GreatVoice.ogg", nullptr, "unreadable clip \"Voices/en/GreatVoice\"", false,
     false},
    {"strings", "strings/en.json", nullptr, "strings: ", false, false},
    {"screen", "layouts/screens/Character.json", nullptr,
     "[error] cannot start: screens/Character.json: ", true, false},
    {"piece", "layouts/pieces/SettingsPanel.json", nullptr,
     "[error] cannot start: pieces/SettingsPanel.json: ", true, false},
    {"scene", "layouts/scenes/Game.json", nullptr, "[error] cannot start: scenes/Game.json: ", true, false},
    {"first scene", "layouts/scenes/Loading.json", nullptr, "[error] cannot start: ", true, false},
    // The game's own font, shipped in the assets (SdlRenderer::FONT_FILE).
    {"font", "fonts/Andika-Bold.ttf", nullptr, "cannot be opened", false, false},
};

// A real PNG, 240 x 240 and noisy enough that half of it is well short of its pixels.
std::string pngFile(const fs::path& scratch) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 240, 240, 32, SDL_PIXELFORMAT_RGBA32);
  std::mt19937 random(7);
  auto* pixels = static_cast<uint32_t*>(s->pixels);
  for (int i = 0; i < 240 * 240; ++i) pixels[i] = static_cast<uint32_t>(random()) | 0xff000000U;
  IMG_SavePNG(s, scratch.c_str());
  SDL_FreeSurface(s);
  return readFile(scratch);
}

std::string damaged(const std::string& whole, Damage d) {
  if (d == Damage::Empty) return {};
  if (d == Damage::Half) return whole.substr(0, whole.size() / 2);
  std::mt19937 random(11);
  std::string noise(std::max<size_t>(whole.size(), 2000), '\0');
  for (char& c : noise) c = static_cast<char>(random());
  return noise;
}

// Pure magenta: only the placeholder draws it.
int placeholderPixels(const fs::path& png) {
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (!loaded) return -1;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  int count = 0;
  for (int y = BUTTON_Y0; y < BUTTON_Y1 && y < s->h; ++y)
    for (int x = BUTTON_X0; x < BUTTON_X1 && x < s->w; ++x) {
      const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
      if (p[0] == 255 && p[1] == 0 && p[2] == 255) ++count;
    }
  SDL_FreeSurface(s);
  return count;
}

// A copy of the assets made of links to the real files, to damage one of them cheaply.
void linkCopy(const fs::path& from, const fs::path& to) {
  fs::create_directories(to);
  for (const auto& entry : fs::recursive_directory_iterator(from)) {
    const fs::path target = to / entry.path().lexically_relative(from);
    if (entry.is_directory())
      fs::create_directories(target);
    else
      fs::create_symlink(fs::absolute(entry.path()), target);
  }
}

struct Case {
  const Kind* kind;
  Damage damage;
};

std::vector<Case> allCases() {
  std::vector<Case> out;
  for (const Kind& k : KINDS)
    for (Damage d : {Damage::Empty, Damage::Half, Damage::Noise}) out.push_back({&k, d});
  return out;
}

class BrokenAssetRunTest : public GameRunTest, public testing::WithParamInterface<Case> {};

TEST_P(BrokenAssetRunTest, TheGameStartsOrStopsWithOneLine) {
  const Kind& kind = *GetParam().kind;
  const Damage damage = GetParam().damage;
  const fs::path source = fs::path(SPA_SOURCE_DIR) / "assets";
  const fs::path assets = dir / "assets";
  linkCopy(source, assets);
  const std::string whole = kind.replaces ? pngFile(dir / "whole.png")
                                          : readFile(kind.flag ? fs::path(kind.file) : source / kind.file);
  ASSERT_GT(whole.size(), 100u) << kind.file;
  std::vector<std::string> flags{"--headless",
                                 "--assets",
                                 assets.string(),
                                 "--data-dir",
                                 (dir / "data").string(),
                                 "--script",
                                 (dir / "menu.txt").string(),
                                 "--screenshots",
                                 dir.string()};
  if (kind.flag) {
    const fs::path copy = dir / ("damaged" + fs::path(kind.file).extension().string());
    writeFile(copy, damaged(whole, damage));
    flags.insert(flags.end(), {kind.flag, copy.string()});
  } else {
    if (kind.replaces) fs::remove(assets / kind.replaces);
    fs::remove(assets / kind.file);
    writeFile(assets / kind.file, damaged(whole, damage));
  }

  writeFile(dir / "data/settings.json", "{\"isGDPRInit\": 1}\n");  // straight on to the menu
  writeFile(dir / "menu.txt", "at 2 screenshot menu\nat 2.1 quit\n");
  const Outcome r = run(flags);

  if (kind.stops) {
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const std::vector<std::string> log = lines(r.err);
    std::string last;
    for (const std::string& line : log)
      if (line.rfind("[error]", 0) == 0) last = line;
    EXPECT_EQ(last.rfind(kind.line, 0), 0u) << "last error: " << last << "\n" << r.err;
    EXPECT_EQ(r.err.find("screen: MainMenu"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir / "menu.png")) << "the start went on";
    return;
  }
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("screen: MainMenu"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
  ASSERT_TRUE(fs::exists(dir / "menu.png")) << r.err;
  const int magenta = placeholderPixels(dir / "menu.png");
  if (kind.placeholder) {
    EXPECT_NE(r.err.find(kind.line), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("it draws as a placeholder"), std::string::npos) << r.err;
    EXPECT_GT(magenta, (BUTTON_X1 - BUTTON_X0) * (BUTTON_Y1 - BUTTON_Y0) / 4) << "no placeholder on the menu";
  } else {
    EXPECT_EQ(magenta, 0);
    // A sound cut at half a WAV still has a header that says how long it is: it plays what is
    // there. Every other damaged sound is refused, and silent.
    const bool plays = std::string(kind.name) == "wav" && damage == Damage::Half;
    if (!plays) {
      EXPECT_NE(r.err.find(kind.line), std::string::npos) << r.err;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BrokenAssetRunTest, testing::ValuesIn(allCases()),
                         [](const testing::TestParamInfo<Case>& info) {
                           std::string name =
                               std::string(info.param.kind->name) + "_" + damageName(info.param.damage);
                           for (char& c : name)
                             if (c == ' ') c = '_';
                           return name;
                         });

// --check reads every file whole: a picture or a sound cut to half its length is a fault of
// that file, where it used to pass (each one line naming it).
TEST_F(GameRunTest, CheckFindsAPictureAndASoundCutShort) {
  const fs::path source = fs::path(SPA_SOURCE_DIR) / "assets";
  const fs::path assets = dir / "assets";
  linkCopy(source, assets);
  for (const char* file :
       {"sprites/Shell/ButtonPlay.svg", "sounds/Voices/en/GreatVoice.ogg", "sounds/Game/ButtonClick.wav"}) {
    const std::string whole = readFile(source / file);
    fs::remove(assets / file);
    writeFile(assets / file, whole.substr(0, whole.size() / 2));
  }
  const Outcome r = run({"--check", "--assets", assets.string()});
  EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
  const std::string all = r.out + r.err;
  EXPECT_NE(all.find("Shell/ButtonPlay"), std::string::npos) << all;
  EXPECT_NE(all.find("Voices/en/GreatVoice"), std::string::npos) << all;
  EXPECT_NE(all.find("Game/ButtonClick"), std::string::npos) << all;
  EXPECT_NE(all.find(", 3 faults"), std::string::npos) << all;
}

}  // namespace
}  // namespace e2e
