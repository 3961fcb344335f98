// Drawing only the changed regions must give the very pixels of drawing everything: two
// renderers draw the same world frame after frame, one keeping its pixels and redrawing what
// changed, one drawing each frame whole, and their outputs are compared byte for byte.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "RenderedWorld.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "game/GameComponents.h"
#include "game/core/GameScene.h"
#include "game/core/NavigationManager.h"
#include "platform/sdl/SdlRenderer.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// A fixed step instead of a measured one, so a run does not depend on the machine's speed.
constexpr float FRAME = 1.0f / 60;

struct Output : RenderedOutput {
  // blendOwn: faded pictures blended by the drawer itself into the surface, else by SDL.
  void open(World& world, bool partial, bool blendOwn = true) {
    ASSERT_TRUE(openSurface(1280, 720, SdlRenderer::FRAME_FORMAT)) << SDL_GetError();
    openDrawer(world.resources());
    drawer->setLogTimes(false);
    drawer->setPartialRedraw(partial);
    if (blendOwn) drawer->setOutputSurface(surface);
  }
  void close() { closeOutput(); }
};

// How many pixels differ, and where the first is.
::testing::AssertionResult samePixels(const Output& a, const Output& b) {
  long differing = 0;
  int firstX = -1, firstY = -1;
  for (int y = 0; y < a.surface->h; ++y) {
    const auto* ra = static_cast<const Uint8*>(a.surface->pixels) + y * a.surface->pitch;
    const auto* rb = static_cast<const Uint8*>(b.surface->pixels) + y * b.surface->pitch;
    if (std::memcmp(ra, rb, static_cast<size_t>(a.surface->w) * 4) == 0) continue;
    for (int x = 0; x < a.surface->w; ++x)
      if (std::memcmp(ra + x * 4, rb + x * 4, 3) != 0) {
        if (differing++ == 0) firstX = x, firstY = y;
      }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << differing << " pixels differ, the first at " << firstX << "," << firstY;
}

// Holds one world and two outputs that draw it. A test opens the world first, then the outputs,
// because their drawers take the world's resources; after that each frame() call advances, draws
// and compares.
class PartialRedrawTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    game::registerGameComponents();
  }
  static void TearDownTestSuite() { SDL_Quit(); }

  void TearDown() override {
    // Both outputs close before the world goes, since their drawers were built on its resources.
    partial.close();
    whole.close();
    world.reset();
  }

  void openWorld(const fs::path& assets) {
    WorldConfig config;
    config.assetRoot = assets;
    world = std::make_unique<World>(config);
  }
  void openOutputs() {
    // Both blend faded pictures themselves, so partial redraw is the only setting in which the two
    // differ.
    partial.open(*world, true);
    whole.open(*world, false);
  }
  // One frame of the world, drawn both ways; the partial renderer must have drawn less than
  // everything at least once over a run for the test to mean anything.
  ::testing::AssertionResult frame() {
    // The world advances once for both drawings. A step for each output would compare two
    // different moments.
    world->frame(FRAME);
    partial.draw(*world);
    whole.draw(*world);
    // A share of 0.99 or more counts as a whole redraw. Without this count the test would also
    // pass if the partial renderer simply drew everything each time.
    if (partial.drawer->lastRedrawShare() < 0.99) ++partialFrames;
    return samePixels(partial, whole);
  }

  std::unique_ptr<World> world;
  Output partial, whole;
  int partialFrames = 0;
};

TEST_F(PartialRedrawTest, EveryScreenOfTheGameLooksTheSameAsWhenDrawnWhole) {
  LogCapture log;
  openWorld(fs::path(SPA_SOURCE_DIR) / "assets");
  ASSERT_TRUE(world->loadScene(1));
  world->frame(FRAME);
  openOutputs();
  ASSERT_TRUE(partial.drawer->prepare(*world, 4));
  ASSERT_TRUE(whole.drawer->prepare(*world, 4));
  for (int i = 0; i < game::GAME_SCENE_COUNT; ++i) {
    const auto scene = static_cast<game::GameScene>(i);
    SCOPED_TRACE(std::string(game::gameSceneName(scene)));
    world->service<game::NavigationManager>()->replaceSceneWithClear(scene);
    // Two and a half seconds: lights, clouds, wiggling tools, blinking eyes, the hand guide.
    for (int f = 0; f < 150; ++f) ASSERT_TRUE(frame()) << "frame " << f;
  }
  EXPECT_GT(partialFrames, 500);
}

TEST_F(PartialRedrawTest, MovingTurningScalingFadingAndBurstingPicturesLookTheSameAsWhenDrawnWhole) {
  const fs::path root = fs::temp_directory_path() / ("spa-partial-" + std::to_string(getpid()));
  fs::create_directories(root / "sprites");
  // A striped picture with soft edges: any resampling or blending difference shows.
  std::ofstream(root / "sprites/Stripes.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="90" height="70" viewBox="0 0 90 70">)"
         R"(<rect width="90" height="70" rx="20" fill="#3060c0" fill-opacity="0.8"/>)"
         R"(<rect x="10" width="12" height="70" fill="#f0a000"/><rect x="50" width="7" height="70" fill="#20b040"/></svg>)";
  // Fills the canvas behind everything else, so a region redrawn without its background, or cut at
  // the wrong edge, shows against the disc and the plain colour.
  std::ofstream(root / "sprites/Back.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="1280" height="720" viewBox="0 0 1280 720">)"
         R"(<rect width="1280" height="720" fill="#f0e0d0"/><circle cx="640" cy="360" r="300" fill="#c0d0f0"/></svg>)";
  openWorld(root);
  GameObject& cam = world->createObject("Main Camera");
  cam.transform().setLocalPosition({0, 0, -10});
  cam.addComponent<Camera>().background = Color::white();
  GameObject& canvas = world->createObject("Canvas");
  canvas.addComponent<Canvas>();
  auto image = [&](const char* name, const char* sprite, Vec2 size) -> GameObject& {
    GameObject& o = world->createObject(name, &canvas);
    o.transform().setSize(size);
    o.addComponent<Image>().sprite = world->resources().sprite(sprite);
    return o;
  };
  // Created before the others so that it lies beneath them.
  image("Back", "Back", {1280, 720});
  GameObject& mover = image("Mover", "Stripes", {90, 70});      // natural size, moving
  GameObject& scaled = image("Scaled", "Stripes", {130, 100});  // resampled, pulsing
  GameObject& turner = image("Turner", "Stripes", {90, 70});
  // Far larger than the 90x70 picture, so it is enlarged as well as faded.
  GameObject& fader = image("Fader", "Stripes", {300, 240});
  GameObject& mirror = image("Mirror", "Stripes", {90, 70});
  GameObject& caption = world->createObject("Caption", &canvas);
  caption.transform().setSize({300, 60});
  Text& text = caption.addComponent<Text>();
  text.fontSize = 30;
  GameObject& sparks = world->createObject("Sparks", &canvas);
  ParticleSystem& burst = sparks.addComponent<ParticleSystem>();
  burst.sprite = world->resources().sprite("Stripes");
  burst.burstCount = 12;
  burst.startSize = 30;
  burst.endSize = 10;
  openOutputs();
  ASSERT_TRUE(partial.drawer->prepare(*world, 2));
  ASSERT_TRUE(whole.drawer->prepare(*world, 2));

  for (int f = 0; f < 120; ++f) {
    const float t = static_cast<float>(f);
    // Steps of 3.3 land between whole pixels, from -500 to about -107 at the last frame, so the
    // changed region has to cover partly touched edge pixels both where the picture was and where
    // it is.
    mover.transform().setLocalPosition({-500 + t * 3.3f, 200, 0});
    // The scale swings between 0.9 and 1.1, so the 130 wide picture goes from about 117 to 143.
    // When it shrinks, the ring it leaves must be repainted.
    scaled.transform().setLocalScale({1 + 0.1f * std::sin(t * 0.2f), 1 + 0.1f * std::sin(t * 0.2f), 1});
    scaled.transform().setLocalPosition({300, 150, 0});
    turner.transform().setLocalPosition({-200, -150, 0});
    // Seven degrees a frame, over two full turns in the run, so the area it covers keeps changing
    // shape.
    turner.transform().setLocalEulerAngles({0, 0, t * 7});
    fader.transform().setLocalPosition({100 - t, -100, 0});
    // Opacity runs from 1 at frame 0 down to nearly 0 around frame 31 and back, covering full,
    // partial and almost invisible drawing.
    fader.getComponent<Image>()->color.a = 0.5f + 0.5f * std::cos(t * 0.1f);
    mirror.transform().setLocalPosition({-400, -250 + t, 0});
    // A negative x scale mirrors the picture left to right.
    mirror.transform().setLocalScale({-1, 1, 1});
    // Whole-number division changes the words every tenth frame: "frame 0" for frames 0 to 9,
    // "frame 11" at the end. In between, the caption only moves.
    text.text = "frame " + std::to_string(f / 10);
    caption.transform().setLocalPosition({400 - t * 2, -300, 0});
    // Fires at frames 5, 45 and 85, so particles appear and die out while everything else moves.
    if (f % 40 == 5) burst.play();
    ASSERT_TRUE(frame()) << "frame " << f;
  }
  EXPECT_GT(partialFrames, 100);
  fs::remove_all(root);
}

// The drawer blends faded pictures into the frame itself; they must look exactly as SDL's own
// blend draws them, at every opacity, over dark, light and see-through-edged pictures.
TEST_F(PartialRedrawTest, FadedPicturesLookAsSdlBlendsThem) {
  const fs::path root = fs::temp_directory_path() / ("spa-faded-" + std::to_string(getpid()));
  fs::create_directories(root / "sprites");
  // The gradient fades from solid pink to fully clear, so every opacity below is also multiplied
  // by many different pixel alphas; the white disc adds a solid part.
  std::ofstream(root / "sprites/Soft.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="80" height="60" viewBox="0 0 80 60">)"
         R"(<defs><radialGradient id="g"><stop offset="0" stop-color="#ff8fb1"/>)"
         R"(<stop offset="1" stop-color="#5b3a5e" stop-opacity="0"/></radialGradient></defs>)"
         R"svg(<rect width="80" height="60" rx="18" fill="url(#g)"/><circle cx="20" cy="20" r="9" fill="#ffffff"/></svg>)svg";
  // Dark on the left half and light on the right, to show rounding differences at both ends of the
  // range.
  std::ofstream(root / "sprites/Back.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="1280" height="720" viewBox="0 0 1280 720">)"
         R"(<rect width="640" height="720" fill="#102030"/><rect x="640" width="640" height="720" fill="#f8f0e8"/></svg>)";
  openWorld(root);
  GameObject& cam = world->createObject("Main Camera");
  cam.transform().setLocalPosition({0, 0, -10});
  cam.addComponent<Camera>();
  GameObject& canvas = world->createObject("Canvas");
  canvas.addComponent<Canvas>();
  auto image = [&](const char* sprite, Vec2 at, Vec2 size, float alpha) {
    GameObject& o = world->createObject(sprite, &canvas);
    o.transform().setSize(size);
    o.transform().setLocalPosition({at.x, at.y, 0});
    Image& i = o.addComponent<Image>();
    i.sprite = world->resources().sprite(sprite);
    i.color.a = alpha;
  };
  image("Back", {0, 0}, {1280, 720}, 1);
  // Opacities from one step above none to one below full, across the dark and light halves;
  // some overlapping, some drawn smaller than their picture (from a scaled copy).
  const float alphas[] = {1 / 255.0f, 0.1f, 0.33f, 0.5f, 0.66f, 0.9f, 254 / 255.0f};
  for (int i = 0; i < 7; ++i)
    for (int side = 0; side < 2; ++side) {
      // Seven columns, 70 apart: centres from -600 to -180 over the dark half and from 100 to 520
      // over the light one. At 80 wide, neighbours overlap by 10.
      const float x = (side ? 100.0f : -600.0f) + i * 70.0f;
      image("Soft", {x, 150}, {80, 60}, alphas[i]);
      // Shifted by 30 and 20, it overlaps the one before. The opacities are paired from opposite
      // ends: 1/255 lies under 254/255 at i = 0, and 0.5 under 0.5 at i = 3.
      image("Soft", {x + 30, 170}, {80, 60}, alphas[6 - i]);
      // 56x42 is 0.7 of the picture's 80x60.
      image("Soft", {x, -150}, {56, 42}, alphas[i]);
    }
  // Neither output redraws in part here, whatever its name; they differ only in the last argument,
  // the drawer's own blend against SDL's.
  partial.open(*world, false, true);
  whole.open(*world, false, false);
  ASSERT_TRUE(partial.drawer->prepare(*world, 2));
  ASSERT_TRUE(whole.drawer->prepare(*world, 2));
  world->frame(FRAME);
  partial.draw(*world);
  whole.draw(*world);
  // EXPECT rather than ASSERT, so the folder below is removed even when pixels differ.
  EXPECT_TRUE(samePixels(partial, whole));
  fs::remove_all(root);
}

// Turned particles are drawn from copies turned once to the nearest 5-degree step: they must
// look as SDL's own turned triangles draw them, tinted and faded, over a plain and a patterned
// ground: where SDL's covers the ground, the two differ by the filter and the angle step at the
// edges only (a picture turned the wrong way, mirrored, tinted or faded wrong, or placed off
// by pixels, differs over much of each particle). "covered": pixels where SDL's is not the
// ground or the two differ.
TEST_F(PartialRedrawTest, TurnedParticlesLookAsSdlTurnsThem) {
  const fs::path root = fs::temp_directory_path() / ("spa-turned-" + std::to_string(getpid()));
  fs::create_directories(root / "sprites");
  // Lopsided (a stripe near one side, a notch in one corner) so that any wrong turn or flip shows.
  std::ofstream(root / "sprites/Flag.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="64" viewBox="0 0 96 64">)"
         R"(<path d="M0 0H96V44L76 64H0Z" fill="#3060c0"/><rect x="12" width="16" height="64" fill="#f0a000"/>)"
         R"(<rect y="40" width="96" height="8" fill="#ffffff"/></svg>)";
  std::ofstream(root / "sprites/Back.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="1280" height="720" viewBox="0 0 1280 720">)"
         R"(<rect width="640" height="720" fill="#ffffff"/><rect x="640" width="640" height="720" fill="#203040"/></svg>)";
  openWorld(root);
  GameObject& cam = world->createObject("Main Camera");
  cam.transform().setLocalPosition({0, 0, -10});
  cam.addComponent<Camera>();
  GameObject& canvas = world->createObject("Canvas");
  canvas.addComponent<Canvas>();
  GameObject& back = world->createObject("Back", &canvas);
  back.transform().setSize({1280, 720});
  back.addComponent<Image>().sprite = world->resources().sprite("Back");
  GameObject& sparks = world->createObject("Sparks", &canvas);
  ParticleSystem& burst = sparks.addComponent<ParticleSystem>();
  burst.sprite = world->resources().sprite("Flag");
  burst.burstCount = 24;
  burst.speed = 400;
  burst.lifetime = 2;
  burst.startSize = 140;
  burst.endSize = 40;
  burst.startColor = {1, 0.7f, 0.9f, 1};
  burst.endColor = {0.6f, 1, 1, 0.4f};
  partial.open(*world, false, true);  // from turned copies
  whole.open(*world, false, false);   // SDL's triangles (no surface to blend into)
  ASSERT_TRUE(partial.drawer->prepare(*world, 2));
  ASSERT_TRUE(whole.drawer->prepare(*world, 2));
  burst.play();
  for (int f = 0; f < 90; ++f) {
    world->frame(FRAME);
    if (f % 15 != 2) continue;
    partial.draw(*world);
    whole.draw(*world);
    SCOPED_TRACE("frame " + std::to_string(f));
    long covered = 0, far = 0;
    double difference = 0;
    for (int y = 0; y < 720; ++y) {
      const auto* a = static_cast<const Uint8*>(partial.surface->pixels) + y * partial.surface->pitch;
      const auto* b = static_cast<const Uint8*>(whole.surface->pixels) + y * whole.surface->pitch;
      for (int x = 0; x < 1280; ++x) {
        const Uint8* pa = a + x * 4;
        const Uint8* pb = b + x * 4;
        const bool onGround = x < 640 ? (pb[0] == 0xff && pb[1] == 0xff && pb[2] == 0xff)
                                      : (pb[0] == 0x40 && pb[1] == 0x30 && pb[2] == 0x20);
        if (onGround && std::memcmp(pa, pb, 3) == 0) continue;
        ++covered;
        int most = 0;
        for (int c = 0; c < 3; ++c) {
          const int d = std::abs(pa[c] - pb[c]);
          most = std::max(most, d);
          difference += d / 3.0;
        }
        if (most > 64) ++far;
      }
    }
    ASSERT_GT(covered, 2000);
    // Measured: 6 to 9 % far apart and a mean of 6 to 10 (the edges of overlapping particles);
    // turned the wrong way, 50 % and 40 to 60.
    EXPECT_LT(static_cast<double>(far) / covered, 0.15) << far << " of " << covered << " pixels far apart";
    EXPECT_LT(difference / covered, 15.0) << "mean difference over " << covered << " pixels";
  }
  fs::remove_all(root);
}

// A large see-through layer (a window frame over the view) is drawn by its tiles: empty ones
// skipped, opaque ones copied, the rest blended by SDL. It must give SDL's own pixels for the
// whole picture blended, under any clip: over a patterned ground, whole and in regions.
TEST_F(PartialRedrawTest, ALargeSeeThroughLayerLooksAsSdlBlendsItWhole) {
  const fs::path root = fs::temp_directory_path() / ("spa-layer-" + std::to_string(getpid()));
  fs::create_directories(root / "sprites");
  // A frame: opaque bars, a soft-edged pane, a see-through middle, at its pixel size.
  std::ofstream(root / "sprites/Frame.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="1280" height="720" viewBox="0 0 1280 720">)"
         R"(<defs><radialGradient id="g"><stop offset="0" stop-color="#ff8fb1"/>)"
         R"(<stop offset="1" stop-color="#5b3a5e" stop-opacity="0"/></radialGradient></defs>)"
         R"(<rect width="1280" height="90" fill="#8a5a3a"/><rect y="630" width="1280" height="90" fill="#8a5a3a"/>)"
         R"(<rect x="617" width="45" height="720" fill="#8a5a3a" fill-opacity="0.7"/>)"
         R"svg(<circle cx="300" cy="360" r="200" fill="url(#g)"/></svg>)svg";
  std::ofstream(root / "sprites/Back.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="1280" height="720" viewBox="0 0 1280 720">)"
         R"(<rect width="1280" height="720" fill="#102030"/><circle cx="900" cy="300" r="250" fill="#f8f0e8"/></svg>)";
  std::ofstream(root / "sprites/Dot.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="0 0 40 40">)"
         R"(<circle cx="20" cy="20" r="18" fill="#20b040"/></svg>)";
  openWorld(root);
  GameObject& cam = world->createObject("Main Camera");
  cam.transform().setLocalPosition({0, 0, -10});
  cam.addComponent<Camera>();
  GameObject& canvas = world->createObject("Canvas");
  canvas.addComponent<Canvas>();
  auto image = [&](const char* sprite, Vec2 size) -> GameObject& {
    GameObject& o = world->createObject(sprite, &canvas);
    o.transform().setSize(size);
    o.addComponent<Image>().sprite = world->resources().sprite(sprite);
    return o;
  };
  image("Back", {1280, 720});
  GameObject& dot = image("Dot", {40, 40});  // moving under the frame: regions cut it
  image("Frame", {1280, 720});
  Output bySdl;
  partial.open(*world, true, true);   // by tiles, in regions
  whole.open(*world, false, true);    // by tiles, whole
  bySdl.open(*world, false, false);   // SDL's blend of the whole picture
  ASSERT_TRUE(partial.drawer->prepare(*world, 2));
  ASSERT_TRUE(whole.drawer->prepare(*world, 2));
  ASSERT_TRUE(bySdl.drawer->prepare(*world, 2));
  for (int f = 0; f < 30; ++f) {
    dot.transform().setLocalPosition({-600.0f + f * 41, -330.0f + f * 23, 0});
    ASSERT_TRUE(frame()) << "frame " << f;
    bySdl.draw(*world);
    ASSERT_TRUE(samePixels(whole, bySdl)) << "frame " << f;
  }
  EXPECT_GT(partialFrames, 20);
  bySdl.close();
  fs::remove_all(root);
}

}  // namespace
