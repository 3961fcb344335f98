// Every screen of the game drawn on the software renderer at a tablet's 4:3 and a phone's 21:9:
// its background reaches every edge of the view. The camera clears to a colour no picture uses,
// so any pixel of it on an edge row or column is a gap in the background.
// Set SPA_RENDER_PNG_DIR to keep each frame as a PNG for a look.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RenderedWorld.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/GameComponents.h"
#include "game/core/GameScene.h"
#include "game/core/NavigationManager.h"
#include "platform/sdl/SdlRenderer.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

constexpr float FRAME = 1.0f / 60;
constexpr Color GAP{1, 0, 1, 1};  // magenta: in no picture of the game

using Shape = ViewShape;

class ScreenShapesTest : public ::testing::TestWithParam<Shape>, protected RenderedWorld {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    game::registerGameComponents();
  }
  static void TearDownTestSuite() { SDL_Quit(); }

  void SetUp() override {
    const Shape s = GetParam();
    ASSERT_TRUE(openGameAt(fs::path(SPA_SOURCE_DIR) / "assets", s.width, s.height)) << SDL_GetError();
  }
  void TearDown() override { closeRenderedWorld(); }

  // Draws the world with the camera clearing to the gap colour, then lists the edge pixels that
  // show it ("top row at x 12", ...), at most a few.
  std::vector<std::string> gapsAtTheEdges(const std::string& screen) {
    Camera* camera = world->mainCamera();
    EXPECT_NE(camera, nullptr);
    if (!camera) return {"no camera"};
    camera->background = GAP;
    drawer->render(*world);
    SDL_RenderFlush(renderer);
    if (const char* dir = std::getenv("SPA_RENDER_PNG_DIR"))
      IMG_SavePNG(surface, (fs::path(dir) / (screen + "-" + std::to_string(surface->w) + "x" +
                                             std::to_string(surface->h) + ".png"))
                               .string()
                               .c_str());
    std::vector<std::string> gaps;
    auto look = [&](int x, int y, const char* edge) {
      const auto* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
      // Blended edges count too: much red and blue, little green.
      if (p[0] > 200 && p[1] < 90 && p[2] > 200 && gaps.size() < 4)
        gaps.push_back(std::string(edge) + " at " + std::to_string(x) + "," + std::to_string(y));
    };
    const int w = surface->w, h = surface->h;
    for (int x = 0; x < w; ++x) {
      look(x, 0, "top row");
      look(x, h - 1, "bottom row");
    }
    for (int y = 0; y < h; ++y) {
      look(0, y, "left column");
      look(w - 1, y, "right column");
    }
    return gaps;
  }
};

}  // namespace

TEST_P(ScreenShapesTest, EveryScreensBackgroundReachesEveryEdge) {
  LogCapture log;
  // The loading screen, with the consent popup of a first start.
  ASSERT_TRUE(world->loadScene(0));
  world->frame(FRAME);
  ASSERT_TRUE(drawer->prepare(*world, 4));
  EXPECT_EQ(gapsAtTheEdges("Loading"), std::vector<std::string>{});

  // Every screen of the game scene, each shown as navigation shows it.
  ASSERT_TRUE(world->loadScene(1));
  world->frame(FRAME);
  for (int i = 0; i < game::GAME_SCENE_COUNT; ++i) {
    const auto scene = static_cast<game::GameScene>(i);
    const std::string name(game::gameSceneName(scene));
    SCOPED_TRACE(name);
    world->service<game::NavigationManager>()->replaceSceneWithClear(scene);
    world->frame(FRAME);
    world->frame(FRAME);
    ASSERT_NE(world->service<game::NavigationManager>()->runningScene(), nullptr);
    EXPECT_EQ(gapsAtTheEdges(name), std::vector<std::string>{});
  }
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(TabletAndPhone, ScreenShapesTest, ::testing::Values(TABLET_4X3, PHONE_21X9),
                         shapeName);
