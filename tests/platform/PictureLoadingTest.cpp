// Pictures made ready behind the loading screen, and the software renderer's blit of mirrored
// pictures, on SDL's software renderer into a 1280x720 surface.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "RenderedWorld.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "platform/sdl/PictureCache.h"
#include "platform/sdl/SdlRenderer.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

struct Rgb {
  int r, g, b;
};

::testing::AssertionResult near(Rgb got, Rgb want, int tolerance = 3) {
  if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
      std::abs(got.b - want.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << got.r << ", " << got.g << ", " << got.b
                                       << "), wanted (" << want.r << ", " << want.g << ", " << want.b << ")";
}

void writeFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// Four quarters: red top left, blue top right, green bottom left, black bottom right.
const char* QUARTERS =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
    R"(<rect width="50" height="50" fill="#ff0000"/><rect x="50" width="50" height="50" fill="#0000ff"/>)"
    R"(<rect y="50" width="50" height="50" fill="#00ff00"/><rect x="50" y="50" width="50" height="50" fill="#000000"/></svg>)";

class PictureLoadingTest : public ::testing::Test, protected RenderedWorld {
 protected:
  static constexpr int PICTURES = 25;
  static inline fs::path root;

  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    root = fs::temp_directory_path() / ("spa-picture-loading-" + std::to_string(getpid()));
    writeFile(root / "sprites/Quarters.svg", QUARTERS);
    // Red on the left half, nothing on the right.
    writeFile(root / "sprites/HalfRed.svg",
              R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
              R"(<rect width="50" height="100" fill="#ff0000"/></svg>)");
    for (int i = 2; i < PICTURES; ++i)
      writeFile(root / "sprites/More" / ("Picture" + std::to_string(i) + ".svg"),
                R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="200" viewBox="0 0 30 20">)"
                R"(<circle cx="15" cy="10" r=")" +
                    std::to_string(1 + i % 9) + R"(" fill="#ff00ff"/></svg>)");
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
  }

  void TearDown() override { closeRenderedWorld(); }

  Image& addImage(const char* sprite, Vec2 size = {100, 100}) {
    GameObject& o = world->createObject(sprite, canvas);
    o.transform().setSize(size);
    Image& image = o.addComponent<Image>();
    image.sprite = world->resources().sprite(sprite);
    return image;
  }

  // At a canvas point (y up from the centre), as the screen shows it.
  Rgb at(float x, float y) const {
    const auto* p = static_cast<const Uint8*>(surface->pixels) + static_cast<int>(360 - y) * surface->pitch +
                    static_cast<int>(640 + x) * 4;
    return {p[0], p[1], p[2]};
  }
};

// ---- Behind the loading screen ----------------------------------------------------------------

TEST_F(PictureLoadingTest, TheWorldsPicturesAreReadyAtOnceTheRestLandAsTheyAreUploaded) {
  addImage("Quarters");
  ASSERT_TRUE(drawer->prepareInBackground(*world, 2));
  EXPECT_EQ(drawer->picturesTotal(), PICTURES);
  EXPECT_GE(drawer->picturesReady(), 1);  // the one on screen, before any upload
  renderFrame();
  EXPECT_TRUE(near(at(-25, 25), {255, 0, 0}));

  // Uploads between frames; the count only grows, and reaches the total.
  int last = drawer->picturesReady();
  for (int i = 0; i < 2000 && !drawer->allPicturesReady(); ++i) {
    SDL_Delay(1);
    drawer->uploadReadyPictures();
    EXPECT_GE(drawer->picturesReady(), last);
    last = drawer->picturesReady();
  }
  EXPECT_TRUE(drawer->allPicturesReady());
  EXPECT_EQ(drawer->textureCount(), static_cast<size_t>(PICTURES));
  EXPECT_FLOAT_EQ(drawer->pictureProgress(), 1.0f);
  EXPECT_EQ(drawer->rasterisedAfterLoading(), 0);
}

TEST_F(PictureLoadingTest, APictureStillLoadingDrawsAsNothingWithoutAWarningThenAppears) {
  LogCapture log;
  ASSERT_TRUE(drawer->prepareInBackground(*world, 1));
  Image& late = addImage("More/Picture5", {300, 200});  // not in the world when loading began
  renderFrame();                                        // most likely still loading; either way no warning
  drawer->finishPreparing();
  renderFrame();
  EXPECT_TRUE(near(at(0, 0), {255, 0, 255}));
  EXPECT_EQ(log.count(LogLevel::Warning), 0u);
  EXPECT_NE(late.sprite, nullptr);
}

TEST_F(PictureLoadingTest, ResizingAfterLoadingRasterisesAgainAndSaysSo) {
  ASSERT_TRUE(drawer->prepareInBackground(*world, 2));
  drawer->finishPreparing();
  EXPECT_EQ(drawer->rasterisedAfterLoading(), 0);
  drawer->setViewport({0, 0, 640, 360});
  drawer->onViewResized();
  EXPECT_EQ(drawer->rasterisedAfterLoading(), PICTURES);  // every SVG at the new height
}

TEST_F(PictureLoadingTest, ResizingWhileLoadingWaitsForTheWorkersThenRasterisesEverythingAtTheNewSize) {
  ASSERT_TRUE(drawer->prepareInBackground(*world, 2));
  drawer->setViewport({0, 0, 640, 360});
  drawer->onViewResized();
  EXPECT_TRUE(drawer->allPicturesReady());
  addImage("Quarters");
  renderFrame();
  // At half the height the 100-pixel picture covers 50 output pixels around (320, 180).
  const auto* p = static_cast<const Uint8*>(surface->pixels) + 170 * surface->pitch + 310 * 4;
  EXPECT_TRUE(near({p[0], p[1], p[2]}, {255, 0, 0}));
}

TEST_F(PictureLoadingTest, ADrawerDestroyedWhileLoadingStopsItsWorkers) {
  ASSERT_TRUE(drawer->prepareInBackground(*world, 4));
  drawer.reset();  // joins the workers and frees what they made; a leak or a hang fails here
  SUCCEED();
}

TEST_F(PictureLoadingTest, TheOldWayHasEverythingReadyBeforeTheFirstFrame) {
  ASSERT_TRUE(drawer->prepare(*world, 2));
  EXPECT_TRUE(drawer->allPicturesReady());
  EXPECT_EQ(drawer->textureCount(), static_cast<size_t>(PICTURES));
  EXPECT_EQ(drawer->rasterisedAfterLoading(), 0);
}

// ---- Mirrored pictures on the software renderer -----------------------------------------------

TEST_F(PictureLoadingTest, MirroredPicturesShowTheirQuartersSwappedWithTintAndFill) {
  struct Case {
    const char* name;
    Vec3 euler;
    float fill;
    Color color;
    Rgb topLeft, topRight, bottomLeft, bottomRight;  // white where nothing is drawn
  };
  const Rgb red{255, 0, 0}, blue{0, 0, 255}, green{0, 255, 0}, black{0, 0, 0}, white{255, 255, 255};
  // clang-format off
  const Case cases[] = {
      {"upright", {}, 1, Color::white(), red, blue, green, black},
      {"a half turn about y mirrors left and right", {0, 180, 0}, 1, Color::white(), blue, red, black, green},
      {"a half turn about x mirrors top and bottom", {180, 0, 0}, 1, Color::white(), green, black, red, blue},
      {"both: a half turn on the screen", {180, 180, 0}, 1, Color::white(), black, green, blue, red},
      {"a mirrored fill keeps the picture's own left", {0, 180, 0}, 0.5f, Color::white(), white, red, white, green},
      {"tint and opacity apply to a mirrored one", {0, 180, 0}, 1, Color{1, 1, 1, 0.5f}, {128, 128, 255},
       {255, 128, 128}, {128, 128, 128}, {128, 255, 128}},
  };
  // clang-format on
  ASSERT_TRUE(drawer->prepare(*world, 2));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image& image = addImage("Quarters");
    image.transform().setLocalEulerAngles(c.euler);
    image.fillAmount = c.fill;
    image.color = c.color;
    renderFrame();
    EXPECT_TRUE(near(at(-25, 25), c.topLeft));
    EXPECT_TRUE(near(at(25, 25), c.topRight));
    EXPECT_TRUE(near(at(-25, -25), c.bottomLeft));
    EXPECT_TRUE(near(at(25, -25), c.bottomRight));
    image.gameObject().setActive(false);
  }
}

// An opaque picture is copied rather than blended on the software renderer; the picture must
// not change for it.
TEST_F(PictureLoadingTest, OpaquePicturesLookTheSameCopiedAndStillBlendWhenSeeThrough) {
  struct Case {
    const char* name;
    const char* sprite;
    float alpha;
    Rgb left, right;
  };
  const Case cases[] = {
      {"opaque at full opacity", "Quarters", 1, {255, 0, 0}, {0, 0, 255}},
      {"opaque at half opacity blends", "Quarters", 0.5f, {255, 128, 128}, {128, 128, 255}},
      {"a see-through part shows what is behind", "HalfRed", 1, {255, 0, 0}, {255, 255, 255}},
  };
  ASSERT_TRUE(drawer->prepare(*world, 2));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image& image = addImage(c.sprite);
    image.color.a = c.alpha;
    renderFrame();
    EXPECT_TRUE(near(at(-25, 25), c.left));
    EXPECT_TRUE(near(at(25, 25), c.right));
    image.gameObject().setActive(false);
  }
}

}  // namespace

// ---- Only the pictures in use in memory (with the disk cache) ---------------------------------

class ScreenPicturesTest : public PictureLoadingTest {
 protected:
  void SetUp() override {
    PictureLoadingTest::SetUp();
    cacheFolder = fs::temp_directory_path() / ("spa-screen-pictures-" + std::to_string(getpid()));
    fs::remove_all(cacheFolder);
  }
  void TearDown() override {
    PictureLoadingTest::TearDown();
    fs::remove_all(cacheFolder);
  }
  void loadWithCache(const fs::path& folder) {
    drawer->setPictureCache(std::make_unique<PictureCache>(folder));
    ASSERT_TRUE(drawer->prepareInBackground(*world, 2));
    drawer->finishPreparing();
  }
  // A "screen": a group of images under one parent, replaced by the next.
  GameObject& screen(std::initializer_list<const char*> sprites) {
    GameObject& group = world->createObject("Screen", canvas);
    for (const char* s : sprites) {
      GameObject& o = world->createObject(s, &group);
      o.transform().setSize({100, 100});
      o.addComponent<Image>().sprite = world->resources().sprite(s);
    }
    return group;
  }

  fs::path cacheFolder;
};

TEST_F(ScreenPicturesTest, AScreensPicturesAreReadFromTheCacheAndTheLastScreensGiveBack) {
  LogCapture log;
  GameObject& first = screen({"Quarters"});
  loadWithCache(cacheFolder);
  renderFrame();
  EXPECT_TRUE(near(at(-25, 25), {255, 0, 0}));
  // Loading rasterised everything into the cache but kept only what the world shows.
  EXPECT_EQ(drawer->textureCount(), 1u);

  world->destroy(first);
  GameObject& second = screen({"HalfRed", "More/Picture3"});
  second.transform().setLocalPosition({300, 0, 0});
  world->frame(1.0f / 60);
  renderFrame();
  EXPECT_TRUE(near(at(275, 25), {255, 0, 0}));
  EXPECT_TRUE(near(at(300, 0), {255, 0, 255}));  // the circle drawn over the red
  EXPECT_TRUE(near(at(-25, 25), {255, 255, 255}));
  // The half of HalfRed with nothing in it: it was read into the texture the opaque Quarters
  // left (the same size), which shows neither Quarters' blue nor its copy's black.
  EXPECT_TRUE(near(at(325, 25), {255, 255, 255}));
  EXPECT_EQ(drawer->pictures().texturesReused(), 1);
  EXPECT_EQ(drawer->textureCount(), 2u);
  EXPECT_EQ(drawer->picturesReadDuringPlay(), 2);
  EXPECT_EQ(drawer->picturesReleased(), 1);
  EXPECT_EQ(drawer->rasterisedAfterLoading(), 0);

  // A picture a screen switches to by code, in no image before: read at its first draw.
  Image& switched = *second.children()[0]->getComponent<Image>();
  switched.sprite = world->resources().sprite("Quarters");
  renderFrame();
  EXPECT_TRUE(near(at(325, 25), {0, 0, 255}));
  EXPECT_TRUE(near(at(300, 0), {255, 0, 255}));
  EXPECT_EQ(drawer->picturesReadDuringPlay(), 3);
  EXPECT_EQ(drawer->rasterisedAfterLoading(), 0);
  EXPECT_EQ(log.count(LogLevel::Warning), 0u);
}

TEST_F(ScreenPicturesTest, APictureTheCacheLostIsRasterisedAgainAndCounted) {
  GameObject& first = screen({"Quarters"});
  loadWithCache(cacheFolder);
  renderFrame();
  fs::remove_all(cacheFolder);  // cleared by the system, say
  world->destroy(first);
  screen({"HalfRed"});
  world->frame(1.0f / 60);
  renderFrame();
  EXPECT_TRUE(near(at(-25, 25), {255, 0, 0}));
  EXPECT_EQ(drawer->rasterisedAfterLoading(), 1);
}

TEST_F(ScreenPicturesTest, WithoutACacheOrWhenItCannotStoreEveryPictureStaysInMemory) {
  struct Case {
    const char* name;
    bool cache;
  };
  for (const Case c : {Case{"no cache", false}, Case{"a cache that stores nothing", true}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    GameObject& first = screen({"Quarters"});
    if (c.cache) {
      // A file where the folder should be: nothing can be stored under it.
      std::ofstream(cacheFolder) << "not a folder";
      loadWithCache(cacheFolder / "pictures");
    } else {
      ASSERT_TRUE(drawer->prepareInBackground(*world, 2));
      drawer->finishPreparing();
    }
    renderFrame();
    world->destroy(first);
    screen({"HalfRed"});
    world->frame(1.0f / 60);
    renderFrame();
    EXPECT_TRUE(near(at(-25, 25), {255, 0, 0}));
    EXPECT_EQ(drawer->textureCount(), static_cast<size_t>(PICTURES));
    EXPECT_EQ(drawer->picturesReleased(), 0);
    EXPECT_EQ(drawer->rasterisedAfterLoading(), 0);
    fs::remove_all(cacheFolder);
  }
}

// The rasteriser keeps a picture's shape, so at some sizes it makes a picture a few pixels off
// the size asked (280 x 108 at 0.8: asked 224 x 86, made 223 x 86). Read back when their screen
// comes again, such pictures must come from the cache, not the rasteriser, and a second start
// must find them there too.
TEST_F(ScreenPicturesTest, APictureMadeOffTheSizeAskedIsReadBackFromTheCache) {
  const fs::path odd = fs::temp_directory_path() / ("spa-odd-pictures-" + std::to_string(getpid()));
  const std::pair<int, int> sizes[] = {{280, 108}, {400, 44}, {1680, 64}, {100, 100}};
  std::vector<std::string> names;
  for (auto [w, h] : sizes) {
    names.push_back("Odd" + std::to_string(w) + "x" + std::to_string(h));
    writeFile(odd / "sprites" / (names.back() + ".svg"),
              R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" + std::to_string(w) + R"(" height=")" +
                  std::to_string(h) + R"(" viewBox="0 0 )" + std::to_string(w) + " " + std::to_string(h) +
                  R"("><rect width="100%" height="100%" fill="#ff0000"/></svg>)");
  }
  auto start = [&] {
    drawer.reset();
    WorldConfig config;
    config.assetRoot = odd;
    world = std::make_unique<World>(config);
    GameObject& cam = world->createObject("Main Camera");
    cam.transform().setLocalPosition({0, 0, -10});
    cam.addComponent<Camera>();
    canvas = &world->createObject("Canvas");
    canvas->addComponent<Canvas>();
    openDrawer();
    drawer->setLogTimes(false);
    drawer->setViewport({128, 72, 1024, 576});  // a view at 0.8 of the reference
  };
  auto show = [&]() -> GameObject& {
    GameObject& group = world->createObject("Screen", canvas);
    for (const std::string& name : names) {
      GameObject& o = world->createObject(name, &group);
      o.transform().setSize({100, 100});
      o.addComponent<Image>().sprite = world->resources().sprite(name);
    }
    return group;
  };
  start();
  GameObject* shown = &show();
  loadWithCache(cacheFolder);
  renderFrame();
  for (int visit = 0; visit < 2; ++visit) {  // away to an empty screen and back, twice
    world->destroy(*shown);
    world->frame(1.0f / 60);
    renderFrame();
    shown = &show();
    world->frame(1.0f / 60);
    renderFrame();
  }
  EXPECT_EQ(drawer->picturesReadDuringPlay(), 8);
  EXPECT_EQ(drawer->rasterisedAfterLoading(), 0);
  start();  // a second start with the same cache
  show();
  loadWithCache(cacheFolder);
  EXPECT_EQ(drawer->cacheHits(), 4);
  fs::remove_all(odd);
}

// A picture whose file is empty, cut short or noise draws as the placeholder (magenta and
// white squares) in its place, read ahead or not, with the cache or without; loading still
// finishes, and a whole picture beside them draws as it is.
TEST_F(ScreenPicturesTest, ABrokenPictureDrawsAsThePlaceholderAndLoadingFinishes) {
  const std::string whole = QUARTERS;
  const fs::path brokenRoot = cacheFolder.parent_path() / ("spa-broken-pictures-" + std::to_string(getpid()));
  fs::remove_all(brokenRoot);
  writeFile(brokenRoot / "sprites/Whole.svg", whole);
  writeFile(brokenRoot / "sprites/Empty.svg", "");
  writeFile(brokenRoot / "sprites/Half.svg", whole.substr(0, whole.size() / 2));
  writeFile(brokenRoot / "sprites/Noise.svg", "\x13\x7f garbage \x01\x02 not a picture");
  writeFile(brokenRoot / "sprites/Noise.png", "\x89PNG\r\n");
  const char* const broken[] = {"Empty", "Half", "Noise"};
  for (const bool withCache : {false, true}) {
    SCOPED_TRACE(withCache ? "with the cache" : "without the cache");
    drawer.reset();
    WorldConfig config;
    config.assetRoot = brokenRoot;
    openWorld(config);
    openDrawer();
    LogCapture log;
    float x = -450;
    for (const char* name : broken) {
      Image& image = addImage(name);
      image.gameObject().transform().setLocalPosition({x, 0, 0});
      ASSERT_NE(image.sprite, nullptr) << name;
      EXPECT_TRUE(image.sprite->broken) << name;
      x += 300;
    }
    addImage("Whole").gameObject().transform().setLocalPosition({450, 0, 0});
    if (withCache) drawer->setPictureCache(std::make_unique<PictureCache>(cacheFolder));
    EXPECT_FALSE(drawer->prepareInBackground(*world, 2));  // pictures of the world failed (logged)
    drawer->finishPreparing();
    EXPECT_TRUE(drawer->allPicturesReady());
    drawer->prefetch({"Empty", "Half", "Noise", "Whole"});  // read ahead, as a loading screen asks
    drawer->waitForPrefetch();
    renderFrame();
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(broken[i]);
      const float left = -450.0f + 300.0f * static_cast<float>(i) - 50;
      // The placeholder's 4 x 4 squares over the 100-pixel image: magenta in the top left.
      EXPECT_TRUE(near(at(left + 10, 40), {255, 0, 255}));
      EXPECT_TRUE(near(at(left + 35, 40), {255, 255, 255}));
    }
    EXPECT_TRUE(near(at(450 - 25, 25), {255, 0, 0}));
    EXPECT_TRUE(log.contains("it draws as a placeholder"));
    fs::remove_all(cacheFolder);
  }
  fs::remove_all(brokenRoot);
}
