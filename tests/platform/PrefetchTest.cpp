// Pictures read ahead for the screen that may open next: within their budget, and a screen
// that opens before they are all read still shows every picture right.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "RenderedWorld.h"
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

constexpr int PICTURES = 12;
constexpr int W = 200, H = 100;  // each picture's size, in reference pixels and (at 720p) in pixels
constexpr size_t PICTURE_BYTES = size_t(W) * H * 4;

// A plain colour for each picture, told apart by its red and green.
struct Rgb {
  int r, g, b;
};
Rgb colourOf(int i) { return {20 * i, 255 - 20 * i, 128}; }

std::string path(int i) { return "Ahead/Picture" + std::to_string(i); }

class PrefetchTest : public ::testing::Test, protected RenderedWorld {
 protected:
  static inline fs::path root;

  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    root = fs::temp_directory_path() / ("spa-prefetch-" + std::to_string(getpid()));
    for (int i = 0; i < PICTURES; ++i) {
      const Rgb c = colourOf(i);
      char svg[256];
      std::snprintf(
          svg, sizeof svg,
          R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d"><rect width="%d" height="%d" )svg"
          R"svg(fill="rgb(%d,%d,%d)"/></svg>)svg",
          W, H, W, H, c.r, c.g, c.b);
      fs::create_directories(root / "sprites/Ahead");
      std::ofstream(root / "sprites" / (path(i) + ".svg")) << svg;
    }
  }
  static void TearDownTestSuite() {
    fs::remove_all(root);
    SDL_Quit();
  }

  void SetUp() override {
    fs::remove_all(root / "cache");
    ASSERT_TRUE(openSurface(1280, 720)) << SDL_GetError();
    WorldConfig config;
    config.assetRoot = root;
    openWorld(config);
    openDrawer();
    drawer->setLogTimes(false);
    drawer->setPictureCache(std::make_unique<PictureCache>(root / "cache"));
    // Every picture rasterised into the cache, none of them shown: the start, done.
    ASSERT_TRUE(drawer->prepareInBackground(*world, 2));
    drawer->finishPreparing();
    frame();
  }

  void TearDown() override {
    closeRenderedWorld();
    renderer = nullptr;
    surface = nullptr;
  }
  // A fresh drawer and world, as for a new test.
  void again() {
    TearDown();
    SetUp();
  }

  void frame() {
    drawer->render(*world);
    SDL_RenderFlush(renderer);
  }

  std::vector<std::string> allPaths() const {
    std::vector<std::string> paths;
    for (int i = 0; i < PICTURES; ++i) paths.push_back(path(i));
    return paths;
  }

  // The next screen: every picture (from `first` on) in a grid of 4 x 3, each in its own cell;
  // its root.
  GameObject& openScreen(int first = 0) {
    GameObject& screen = world->createObject("Screen", canvas);
    for (int i = first; i < PICTURES; ++i) {
      GameObject& o = world->createObject(path(i), &screen);
      o.transform().setSize({W, H});
      o.transform().setLocalPosition({-450.0f + float(i % 4) * 300.0f, 200.0f - float(i / 4) * 200.0f, 0});
      o.addComponent<Image>().sprite = world->resources().sprite(path(i));
    }
    return screen;
  }

  // Each picture's colour at its centre (from `first` on).
  void expectEveryPictureRight(int first = 0) {
    for (int i = first; i < PICTURES; ++i) {
      const int x = 640 - 450 + (i % 4) * 300, y = 360 - (200 - (i / 4) * 200);
      const auto* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
      const Rgb want = colourOf(i);
      EXPECT_NEAR(p[0], want.r, 2) << "picture " << i;
      EXPECT_NEAR(p[1], want.g, 2) << "picture " << i;
      EXPECT_NEAR(p[2], want.b, 2) << "picture " << i;
    }
  }
};

TEST_F(PrefetchTest, WhatIsReadAheadStaysWithinTheBudgetAndTheScreenShowsItAll) {
  struct Case {
    const char* name;
    size_t budget;
    int readAhead;  // pictures read before the opening (it may find more: room made as it takes them)
  };
  const Case cases[] = {
      {"room for all", PICTURES * PICTURE_BYTES, PICTURES},
      {"room for three and a half", PICTURE_BYTES * 7 / 2, 3},
      {"room for none", PICTURE_BYTES - 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    again();
    drawer->setPrefetchBudget(c.budget);
    drawer->prefetch(allPaths());
    frame();
    drawer->waitForPrefetch();
    for (int i = 0; i < 5; ++i) frame();  // made into textures a few a frame
    EXPECT_LE(drawer->peakPrefetchBytes(), c.budget);
    EXPECT_EQ(drawer->prefetchBytes(), size_t(c.readAhead) * PICTURE_BYTES);
    openScreen();
    frame();
    EXPECT_GE(drawer->picturesPrefetched(), c.readAhead);
    EXPECT_LE(drawer->peakPrefetchBytes(), c.budget);
    EXPECT_EQ(drawer->prefetchBytes(), 0u);  // shown: no longer held apart
    EXPECT_EQ(drawer->picturesReadDuringPlay(), PICTURES);
    EXPECT_EQ(drawer->rasterisedAfterLoading(), 0);
    expectEveryPictureRight();
  }
}

// The screen opens on the frame after it was asked for: some pictures are being read, some
// read, some not begun. Each is drawn right, whatever state it was in.
TEST_F(PrefetchTest, ThePictureStoresFiguresInOneStructAreTheOnesTheRendererGives) {
  again();
  drawer->setPrefetchBudget(PICTURE_BYTES * 7 / 2);
  drawer->prefetch(allPaths());
  frame();
  drawer->waitForPrefetch();
  for (int i = 0; i < 5; ++i) frame();
  auto expectSame = [&] {
    const PictureStats s = drawer->pictureStats();
    EXPECT_EQ(s.ready, drawer->picturesReady());
    EXPECT_EQ(s.total, drawer->picturesTotal());
    EXPECT_EQ(s.cacheHits, drawer->cacheHits());
    EXPECT_EQ(s.rasterisedLate, drawer->rasterisedAfterLoading());
    EXPECT_EQ(s.readDuringPlay, drawer->picturesReadDuringPlay());
    EXPECT_EQ(s.released, drawer->picturesReleased());
    EXPECT_EQ(s.prefetched, drawer->picturesPrefetched());
    EXPECT_EQ(s.pictureBytes, drawer->pictureBytes());
    EXPECT_EQ(s.peakPictureBytes, drawer->peakPictureBytes());
    EXPECT_EQ(s.prefetchBytes, drawer->prefetchBytes());
    EXPECT_EQ(s.peakPrefetchBytes, drawer->peakPrefetchBytes());
  };
  {
    SCOPED_TRACE("read ahead, not yet shown");
    EXPECT_EQ(drawer->pictureStats().prefetchBytes, size_t(3) * PICTURE_BYTES);
    expectSame();
  }
  openScreen();
  frame();
  {
    SCOPED_TRACE("shown");
    const PictureStats s = drawer->pictureStats();
    EXPECT_GE(s.prefetched, 3);
    EXPECT_EQ(s.readDuringPlay, PICTURES);
    EXPECT_EQ(s.prefetchBytes, 0u);
    expectSame();
  }
}

TEST_F(PrefetchTest, AScreenOpenedBeforeItsPicturesAreReadStillDrawsRight) {
  for (int run = 0; run < 5; ++run) {
    SCOPED_TRACE(run);
    again();
    drawer->setPrefetchBudget(PICTURES * PICTURE_BYTES);
    drawer->prefetch(allPaths());
    frame();
    openScreen();
    frame();
    expectEveryPictureRight();
    EXPECT_EQ(drawer->prefetchBytes(), 0u);
    EXPECT_EQ(drawer->picturesReadDuringPlay(), PICTURES);
  }
}

// The screen on show takes its share of the pictures' budget: what is read ahead beside it
// gets only the rest, and the next screen still shows every picture.
TEST_F(PrefetchTest, WhatIsReadAheadGetsOnlyWhatTheScreenOnShowLeaves) {
  drawer->setPictureBudget(6 * PICTURE_BYTES);
  drawer->setPrefetchBudget(PICTURES * PICTURE_BYTES);
  GameObject& shown = openScreen(PICTURES - 4);  // four pictures on show
  frame();
  ASSERT_EQ(drawer->pictureBytes(), 4 * PICTURE_BYTES);
  std::vector<std::string> next;
  for (int i = 0; i < PICTURES - 4; ++i) next.push_back(path(i));
  drawer->prefetch(next);
  frame();
  drawer->waitForPrefetch();
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(drawer->prefetchBytes(), 2 * PICTURE_BYTES);
  EXPECT_LE(drawer->peakPrefetchBytes(), 2 * PICTURE_BYTES);
  world->destroy(shown);
  frame();
  for (int i = 0; i < PICTURES - 4; ++i) {
    GameObject& o = world->createObject(path(i), canvas);
    o.transform().setSize({W, H});
    o.transform().setLocalPosition({-450.0f + float(i % 4) * 300.0f, 200.0f - float(i / 4) * 200.0f, 0});
    o.addComponent<Image>().sprite = world->resources().sprite(path(i));
  }
  frame();
  EXPECT_GE(drawer->picturesPrefetched(), 2);  // more may be read once the old screen is gone
  EXPECT_EQ(drawer->rasterisedAfterLoading(), 0);
  for (int i = 0; i < PICTURES - 4; ++i) {
    const int x = 640 - 450 + (i % 4) * 300, y = 360 - (200 - (i / 4) * 200);
    const auto* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
    EXPECT_NEAR(p[0], colourOf(i).r, 2) << "picture " << i;
    EXPECT_NEAR(p[1], colourOf(i).g, 2) << "picture " << i;
  }
}

// A popup hidden on its screen holds no pictures; shown, it draws them from the cache, never
// rasterised again.
TEST_F(PrefetchTest, AHiddenPopupHoldsNoPicturesAndDrawsRightWhenShown) {
  GameObject& screen = openScreen(4);
  GameObject& popup = world->createObject("Popup", &screen);
  popup.setActive(false);
  for (int i = 0; i < 4; ++i) {
    GameObject& o = world->createObject(path(i), &popup);
    o.transform().setSize({W, H});
    o.transform().setLocalPosition({-450.0f + float(i % 4) * 300.0f, 200.0f, 0});
    o.addComponent<Image>().sprite = world->resources().sprite(path(i));
  }
  frame();
  EXPECT_EQ(drawer->pictureBytes(), (PICTURES - 4) * PICTURE_BYTES);
  popup.setActive(true);
  frame();
  expectEveryPictureRight();
  EXPECT_EQ(drawer->pictureBytes(), PICTURES * PICTURE_BYTES);
  EXPECT_EQ(drawer->rasterisedAfterLoading(), 0);
}

// What was read ahead for a screen that did not come is given back when another opens and
// asks for its own.
TEST_F(PrefetchTest, AnotherScreenOpeningGivesBackWhatWasReadForOneThatDidNotCome) {
  drawer->setPrefetchBudget(PICTURES * PICTURE_BYTES);
  drawer->prefetch({path(0), path(1), path(2)});
  frame();
  drawer->waitForPrefetch();
  frame();
  EXPECT_EQ(drawer->prefetchBytes(), 3 * PICTURE_BYTES);
  // Another screen: picture 5 only, and it asks for picture 6.
  GameObject& o = world->createObject("Other", canvas);
  o.transform().setSize({W, H});
  o.addComponent<Image>().sprite = world->resources().sprite(path(5));
  drawer->prefetch({path(6)});
  frame();
  drawer->waitForPrefetch();
  frame();
  EXPECT_EQ(drawer->prefetchBytes(), PICTURE_BYTES);
  EXPECT_EQ(drawer->picturesPrefetched(), 0);
}

}  // namespace
