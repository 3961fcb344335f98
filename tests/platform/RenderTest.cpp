// Drawing on SDL's software renderer into a 1280x720 surface, probed pixel by pixel. The
// software renderer is pixel-identical everywhere, so exact probes hold on any machine.
// Set SPA_RENDER_PNG_DIR to keep each test's frame as a PNG for a look.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "RenderedWorld.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "platform/sdl/SdlRenderer.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// Channels are plain ints rather than bytes, so near() can subtract two of them and get a negative
// difference without wrapping.
struct Rgb {
  int r, g, b;
};
constexpr Rgb WHITE{255, 255, 255};
constexpr Rgb RED{255, 0, 0};
constexpr Rgb BLUE{0, 0, 255};

::testing::AssertionResult near(Rgb got, Rgb want, int tolerance = 3) {
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << got.r << ", " << got.g << ", " << got.b
                                       << "), wanted (" << want.r << ", " << want.g << ", " << want.b << ")";
}

void writeFile(const fs::path& file, const std::string& text) {
  // An ofstream does not create directories, so the parents must exist first. The temporary stream
  // closes at the end of its statement, so the text is on disk when the function returns.
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

class RenderTest : public ::testing::Test, protected RenderedWorld {
 protected:
  // Shared by the whole suite: the SVGs are written once, and each test's world takes this
  // directory as its asset root.
  static inline fs::path root;

  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    root = fs::temp_directory_path() / ("spa-render-" + std::to_string(getpid()));
    writeFile(root / "sprites/Red.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
              R"(<rect width="100" height="100" fill="#ff0000"/></svg>)");
    // Left half red, right half blue: shows mirroring and which part of the source is drawn.
    writeFile(
        root / "sprites/RedBlue.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
        R"(<rect width="50" height="100" fill="#ff0000"/><rect x="50" width="50" height="100" fill="#0000ff"/></svg>)");
  }
  static void TearDownTestSuite() {
    fs::remove_all(root);
    SDL_Quit();
  }

  void SetUp() override {
    ASSERT_TRUE(openSurface(1280, 720)) << SDL_GetError();
    WorldConfig config;
    config.assetRoot = root;
    openWorld(config);
    openDrawer();
    // These assets are made up for the test: the texts are drawn in the game's own font.
    drawer->setFontPath((fs::path(SPA_SOURCE_DIR) / "assets" / SdlRenderer::FONT_FILE).string());
    ASSERT_TRUE(drawer->prepare(*world));
  }

  void TearDown() override {
    if (const char* dir = std::getenv("SPA_RENDER_PNG_DIR"); dir && surface) {
      const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
      std::string name = std::string(info->name());
      for (char& c : name)
        if (c == '/') c = '_';
      IMG_SavePNG(surface, (fs::path(dir) / (name + ".png")).string().c_str());
    }
    closeRenderedWorld();
  }

  // An image under the canvas; position and size in reference pixels from the screen's centre.
  Image& addImage(const char* sprite, Vec2 position = {}, Vec2 size = {100, 100}) {
    GameObject& o = world->createObject(sprite, canvas);
    o.transform().setLocalPosition({position.x, position.y, 0});
    o.transform().setSize(size);
    Image& image = o.addComponent<Image>();
    // The sprite's path also serves as the object's name. A test may replace the sprite on the
    // returned image, as the placeholder test does.
    image.sprite = world->resources().sprite(sprite);
    return image;
  }

  // At a canvas point (y up from the centre), as the screen shows it.
  Rgb at(float x, float y) const { return pixel(static_cast<int>(640 + x), static_cast<int>(360 - y)); }
  Rgb pixel(int x, int y) const {
    // Rows are stepped by pitch, which is in bytes and may include padding, and columns by four
    // bytes. There is no bounds check: x must be within 0..1279 and y within 0..719.
    const auto* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
    return {p[0], p[1], p[2]};
  }
  bool isBackground(int x, int y) const {
    // An exact match with no tolerance, so even a faint antialiased edge pixel counts as drawn.
    const Rgb p = pixel(x, y);
    return p.r == 255 && p.g == 255 && p.b == 255;
  }
};

// ---- Images -----------------------------------------------------------------------------------

TEST_F(RenderTest, ColourAndPressTintModulateThePicture) {
  struct Case {
    const char* name;
    Color color;
    float pressTint;
    Rgb want;  // a red picture over white
  };
  // For half opacity, red over white gives 255 in red and about 127 in green and blue. That also
  // needs each frame to start from a fresh background, since the opaque case has just drawn red
  // there.
  const Case cases[] = {
      {"opaque", Color::white(), 1, RED},
      {"half opacity blends over the background", Color::white(0.5f), 1, {255, 127, 127}},
      {"press tint darkens colour, not opacity", Color::white(), 0.5f, {128, 0, 0}},
      {"colour multiplies", {0.5f, 1, 1, 1}, 1, {128, 0, 0}},
      {"invisible", Color::white(0), 1, WHITE},
  };
  Image& image = addImage("Red");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image.color = c.color;
    image.setPressTint(c.pressTint);
    renderFrame();
    EXPECT_TRUE(near(at(0, 0), c.want));
    // The picture spans -50..50 both ways, so this probe is 5 pixels inside its top-left corner
    // and the next is 10 pixels above its top edge.
    EXPECT_TRUE(near(at(-45, 45), c.want));
    EXPECT_TRUE(near(at(0, 60), WHITE));
  }
}

// Rotation, mirroring, scale and fill all reach the screen through the quad's corners.
TEST_F(RenderTest, TransformAndFillShapeTheQuad) {
  struct Probe {
    Vec2 at;
    Rgb want;
  };
  struct Case {
    const char* name;
    const char* sprite;
    Vec2 position;
    Vec2 size;
    Vec3 euler;
    Vec3 scale;
    float fill;
    std::vector<Probe> probes;
  };
  // clang-format off
  const Case cases[] = {
      {"upright", "RedBlue", {}, {100, 100}, {}, Vec3::one(), 1, {{{-25, 0}, RED}, {{25, 0}, BLUE}, {{60, 0}, WHITE}}},
      {"up is up on screen", "Red", {300, 200}, {100, 100}, {}, Vec3::one(), 1,
       {{{300, 200}, RED}, {{300, -200}, WHITE}}},
      {"a half turn about y mirrors", "RedBlue", {}, {100, 100}, {0, 180, 0}, Vec3::one(), 1,
       {{{-25, 0}, BLUE}, {{25, 0}, RED}}},
      {"a quarter turn about z stands a wide picture up", "Red", {}, {200, 40}, {0, 0, 90}, Vec3::one(), 1,
       {{{0, 90}, RED}, {{0, -90}, RED}, {{90, 0}, WHITE}, {{-90, 0}, WHITE}}},
      {"a quarter turn about z goes anticlockwise", "RedBlue", {}, {100, 100}, {0, 0, 90}, Vec3::one(), 1,
       {{{0, -25}, RED}, {{0, 25}, BLUE}}},
      {"scale stretches", "RedBlue", {}, {100, 100}, {}, {2, 1, 1}, 1,
       {{{-90, 0}, RED}, {{90, 0}, BLUE}, {{0, 60}, WHITE}}},
      // The left half of the source, not the whole picture squeezed into the left half.
      {"fill keeps the left part", "RedBlue", {}, {100, 100}, {}, Vec3::one(), 0.5f,
       {{{-45, 0}, RED}, {{-5, 0}, RED}, {{5, 0}, WHITE}, {{45, 0}, WHITE}}},
      {"fill of a mirrored picture keeps its own left", "RedBlue", {}, {100, 100}, {0, 180, 0}, Vec3::one(), 0.5f,
       {{{45, 0}, RED}, {{5, 0}, RED}, {{-5, 0}, WHITE}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image& image = addImage(c.sprite, c.position, c.size);
    image.transform().setLocalEulerAngles(c.euler);
    image.transform().setLocalScale(c.scale);
    image.fillAmount = c.fill;
    renderFrame();
    for (const Probe& p : c.probes)
      EXPECT_TRUE(near(at(p.at.x, p.at.y), p.want)) << "at " << p.at.x << ", " << p.at.y;
    image.gameObject().setActive(false);
  }
}

// SDL's own software triangles read outside a large picture turned a few degrees (the
// finale's swaying girl crashed the game at 2560 x 1600): the drawer cuts such a quad into
// pieces. The whole picture is there, corners included, and nothing outside it.
TEST_F(RenderTest, ALargePictureTurnedALittleIsDrawnWholeAtATabletsSize) {
  closeRenderedWorld();
  ASSERT_TRUE(openSurface(2560, 1600)) << SDL_GetError();
  WorldConfig config;
  config.assetRoot = root;
  openWorld(config);
  world->setScreenSize(2560, 1600);
  openDrawer();
  Image& image = addImage("Red", {}, {420, 495});
  image.transform().setLocalEulerAngles({0, 0, 5});
  ASSERT_TRUE(drawer->prepare(*world));
  renderFrame();
  const Rgb centre = pixel(1280, 800);
  EXPECT_TRUE(near(centre, RED));
  // Well inside each turned corner, and beyond the picture on the left.
  const float turn = 5 * 3.14159265f / 180, scale = 2;  // 2560 x 1600 holds 1280 x 720 twice
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f}) {
      const float lx = sx * 190 * scale, ly = sy * 225 * scale;
      const int x = static_cast<int>(1280 + lx * std::cos(turn) - ly * std::sin(turn));
      const int y = static_cast<int>(800 - (lx * std::sin(turn) + ly * std::cos(turn)));
      EXPECT_TRUE(near(pixel(x, y), RED)) << "near the corner " << sx << ", " << sy;
    }
  EXPECT_TRUE(isBackground(200, 800));
}

// A picture that cannot be drawn shows as the placeholder, a magenta and white checkerboard
// that nobody can miss, with one warning however often it is drawn.
TEST_F(RenderTest, PictureThatCannotBeDrawnShowsThePlaceholderAndWarnsOnce) {
  constexpr Rgb MAGENTA{255, 0, 255};
  // A PNG whose header reads well but whose pixels do not decode; gone again after this test.
  const std::string signature = "\x89PNG\r\n\x1a\n";
  const std::string ihdr = std::string("\0\0\0\x0dIHDR\0\0\0\x40\0\0\0\x40\x08\x06\0\0\0", 21) + "\0\0\0\0";
  writeFile(root / "sprites/Broken.png", signature + ihdr + "garbage where the pixels should be");
  LogCapture log;
  Sprite stray;  // never prepared: it belongs to no resources
  stray.path = "Nowhere/Stray";
  stray.width = stray.height = 100;
  addImage("Red", {-300, 0}).sprite = &stray;
  Image& broken = addImage("Red", {300, 0});
  broken.sprite = world->resources().sprite("Broken");
  ASSERT_NE(broken.sprite, nullptr);
  EXPECT_FALSE(drawer->prepare(*world));
  for (int i = 0; i < 3; ++i) renderFrame();
  fs::remove(root / "sprites/Broken.png");

  for (float x : {-300.0f, 300.0f}) {
    SCOPED_TRACE(x);
    EXPECT_TRUE(near(at(x - 45, 45), MAGENTA));  // the top-left square
    EXPECT_TRUE(near(at(x - 20, 45), WHITE));    // the one beside it
    EXPECT_TRUE(near(at(x - 45, 20), WHITE));    // the one below
    EXPECT_TRUE(near(at(x, 60), WHITE));         // outside the picture: the background
  }
  EXPECT_EQ(log.count(LogLevel::Warning), 2u);
  const auto texts = log.texts();
  for (const char* path : {"\"Nowhere/Stray\"", "\"Broken\""})
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(),
                            [&](const std::string& t) {
                              return t.find(path) != std::string::npos &&
                                     t.find("placeholder") != std::string::npos;
                            }),
              1)
        << path;
}

// ---- Texts and particles ----------------------------------------------------------------------

TEST_F(RenderTest, TextInksItsRectOnTheAlignedSide) {
  // A 600 x 100 rectangle centred on the screen: screen x 340..940, y 310..410.
  GameObject& o = world->createObject("Caption", canvas);
  o.transform().setSize({600, 100});
  Text& text = o.addComponent<Text>();
  text.text = "Sparkle";
  text.fontSize = 60;
  for (TextAlign align : {TextAlign::Left, TextAlign::Center, TextAlign::Right}) {
    SCOPED_TRACE(static_cast<int>(align));
    text.align = align;
    renderFrame();
    // The range starts empty, with the minimum past the right edge and the maximum before the
    // left, so the first inked pixel sets both.
    int minX = 1280, maxX = -1, inked = 0, outside = 0;
    for (int y = 0; y < 720; ++y)
      for (int x = 0; x < 1280; ++x) {
        if (isBackground(x, y)) continue;
        if (x < 340 || x >= 940 || y < 310 || y >= 410) {
          ++outside;
          continue;
        }
        ++inked;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
      }
    // This guards the checks below: with nothing inked, the middle would come out as (1280 - 1) /
    // 2 = 639 and pass the centre case.
    EXPECT_GT(inked, 500);
    EXPECT_EQ(outside, 0);
    switch (align) {
      // The ink must start within 20 pixels of the rectangle's left edge at 340; the right case
      // mirrors this from 940. Some slack is needed because glyphs rarely touch the edge exactly.
      case TextAlign::Left: EXPECT_LT(minX, 360); break;
      case TextAlign::Center: EXPECT_NEAR((minX + maxX) / 2, 640, 12); break;
      case TextAlign::Right: EXPECT_GT(maxX, 920); break;
    }
  }
}

TEST_F(RenderTest, ParticleBurstDrawsWhereTheSystemIs) {
  GameObject& o = world->createObject("Sparkles", canvas);
  o.transform().setLocalPosition({-300, 0, 0});
  ParticleSystem& sparkles = o.addComponent<ParticleSystem>();
  sparkles.sprite = world->resources().sprite("Red");
  sparkles.burstCount = 6;
  // With no speed and equal start and end sizes, the particles stay on the emitter at 40 pixels,
  // so the probes do not depend on their age.
  sparkles.speed = 0;
  sparkles.startSize = sparkles.endSize = 40;
  auto redPixels = [&] {
    int n = 0;
    for (int y = 0; y < 720; ++y)
      for (int x = 0; x < 1280; ++x) {
        const Rgb p = pixel(x, y);
        // Only nearly pure red counts; edge pixels blended with the white background are left out.
        n += p.r > 240 && p.g < 16 && p.b < 16 ? 1 : 0;
      }
    return n;
  };
  // A frame before play() shows that the system draws nothing until it is started.
  renderFrame();
  EXPECT_EQ(redPixels(), 0);
  sparkles.play();
  renderFrame();
  // One square covers 40 x 40 = 1600 pixels; the lower limit of 1500 leaves room for blended
  // edges.
  EXPECT_GT(redPixels(), 1500);  // six 40 px squares turned every way cover at least one's area
  EXPECT_TRUE(near(at(-300, 0), RED));
  EXPECT_TRUE(near(at(0, 0), WHITE));
}

}  // namespace
