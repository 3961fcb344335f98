// The banner's band kept clear: every screen of the game at a tablet's 4:3, the reference 16:9
// and a phone's 21:9, with the test banner showing at the bottom edge. No box of what a child
// taps or watches for play (buttons, tools, progress bars, the character's face and what she
// wears) overlaps the banner's box, shown or still hidden (a Next button comes at the end, the
// wardrobe's popup slides in), so the banner never covers play and nothing needs to move when
// one comes; and Next, which moved up for it, clear of the other buttons. Set SPA_RENDER_PNG_DIR
// to keep each screen as a PNG for a look.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RenderedWorld.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "game/GameComponents.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsPlatform.h"
#include "game/ads/sdk/SimulatedNetwork.h"
#include "game/core/BuildSettings.h"
#include "game/core/GameScene.h"
#include "game/core/NavigationManager.h"
#include "game/dressup/WornItems.h"
#include "game/fx/ActionManager.h"
#include "game/tools/ApplicatorListener.h"
#include "game/tools/Drag.h"
#include "platform/sdl/SdlRenderer.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

constexpr float FRAME = 1.0f / 60;

using Shape = ViewShape;

// A box in screen pixels (y down).
struct Box {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  std::string text() const {
    return "(" + std::to_string(int(x0)) + "," + std::to_string(int(y0)) + ")-(" + std::to_string(int(x1)) +
           "," + std::to_string(int(y1)) + ")";
  }
};

// The parts of the character that play looks at: her mouth and eyes; on the character screen,
// where the wardrobe dresses her, also what she wears. (The treatment screens' larger
// character wears the outfit too, its beard partly below the view: not held to the band here.)
const std::vector<std::string> FACE = {"Smile", "Lips", "Eye Lids"};
const std::vector<std::string> WORN = {"Beard", "Glasses", "Hat"};

class BannerBandTest : public ::testing::TestWithParam<Shape>, protected RenderedWorld {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    game::registerGameComponents();
  }
  static void TearDownTestSuite() { SDL_Quit(); }

  void SetUp() override {
    game::BuildSettings quick;
    quick.ads.simulatedLoadSecondsMin = quick.ads.simulatedLoadSecondsMax = 0.2;
    quick.ads.simulatedFailureProbability = 0;
    const Shape s = GetParam();
    ASSERT_TRUE(openGameAt(fs::path(SPA_SOURCE_DIR) / "assets", s.width, s.height)) << SDL_GetError();
    game::BuildSettings::setFor(*world, quick);
  }
  void TearDown() override { closeRenderedWorld(); }

  void frame() {
    world->frame(FRAME);
    if (auto services = game::AdsPlatform::services(); services && services->network())
      services->network()->waitIdle();
  }

  // The box an object's picture takes at its largest: a pulsing one (Next) grows by 1.3.
  Box boxOf(const GameObject& o) const {
    const CameraView view = world->mainCameraView();
    const auto* pulse = o.getComponent<game::ActionManager>();
    const float grow = pulse && pulse->actionType == game::KelvoActionType::SCALE ? 1.3f : 1.0f;
    const Vec2 half = o.transform().size() * (0.5f * grow);
    Box b;
    for (const Vec3 corner : {Vec3{-half.x, -half.y, 0}, Vec3{half.x, -half.y, 0}, Vec3{half.x, half.y, 0},
                              Vec3{-half.x, half.y, 0}}) {
      const Vec3 s = view.worldToScreen(o.transform().transformPoint(corner));
      const float y = float(view.height) - s.y;  // y down, as a screenshot reads
      b.x0 = std::min(b.x0, s.x);
      b.x1 = std::max(b.x1, s.x);
      b.y0 = std::min(b.y0, y);
      b.y1 = std::max(b.y1, y);
    }
    return b;
  }

  // What must stay out of the band, among the screen's shown objects.
  static bool keptClear(const GameObject& o) {
    if (o.getComponent<Button>() || o.getComponent<game::ApplicatorListener>() ||
        o.getComponent<game::Drag>())
      return true;
    if (o.name() == "Progress Bar") return true;
    if (std::find(WORN.begin(), WORN.end(), o.name()) != WORN.end())
      return o.parent() && o.parent()->getComponent<game::WornItems>();
    return std::find(FACE.begin(), FACE.end(), o.name()) != FACE.end();
  }

  std::vector<std::string> overlapping(GameObject& screen, const Box& banner) {
    std::vector<std::string> out;
    std::vector<GameObject*> stack{&screen};
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      if (keptClear(*o) && boxOf(*o).overlaps(banner)) out.push_back(o->path() + " " + boxOf(*o).text());
      for (GameObject* child : o->children()) stack.push_back(child);
    }
    return out;
  }

  void keepPng(const std::string& name) {
    const char* dir = std::getenv("SPA_RENDER_PNG_DIR");
    if (!dir) return;
    drawer->render(*world);
    SDL_RenderFlush(renderer);
    IMG_SavePNG(surface, (fs::path(dir) / ("band-" + name + "-" + std::to_string(surface->w) + "x" +
                                           std::to_string(surface->h) + ".png"))
                             .string()
                             .c_str());
  }
};

}  // namespace

TEST_P(BannerBandTest, NoButtonToolBarOrFaceUnderTheBannerOnAnyScreen) {
  LogCapture log;
  ASSERT_TRUE(world->loadScene(1));
  ASSERT_TRUE(drawer->prepare(*world, 4));
  GameObject* banner = world->findByName("TestAdverts")->find("Banner");
  ASSERT_NE(banner, nullptr);
  for (int i = 0; i < 60 && !banner->activeSelf(); ++i) frame();
  ASSERT_TRUE(banner->activeSelf()) << "the test banner shows";
  const Box band = boxOf(*banner);
  EXPECT_NEAR(band.y1, float(GetParam().height), 1.0f) << "at the bottom edge: " << band.text();

  for (int i = 0; i < game::GAME_SCENE_COUNT; ++i) {
    const auto scene = static_cast<game::GameScene>(i);
    const std::string name(game::gameSceneName(scene));
    SCOPED_TRACE(name);
    world->service<game::NavigationManager>()->replaceSceneWithClear(scene);
    frame();
    frame();
    GameObject* screen = world->service<game::NavigationManager>()->runningScene();
    ASSERT_NE(screen, nullptr);
    // An item of each wardrobe list, worn at once.
    if (auto* worn = screen->getComponentInChildren<game::WornItems>(true))
      for (GameObject* item : worn->gameObject().children()) {
        item->setActive(true);
        const std::string first = item->name() == "Beard" ? "BeardStyle/beardstyle_1"
                                  : item->name() == "Hat" ? "Hat/hat_3"
                                                          : "Glasses/glasses_5";
        if (auto* picture = item->getComponent<Image>(); picture && !picture->sprite)
          picture->sprite = world->resources().sprite(first);
      }
    // A treatment's Next (and the camera with it) as at the end of its steps.
    if (GameObject* next = screen->find("Next Button")) next->setActive(true);
    frame();
    ASSERT_TRUE(banner->activeSelf());
    keepPng(name);
    // The band across: the strip spans every view's width, and what is parked beside the view
    // (the wardrobe's popup) slides in at its own height.
    Box seen = boxOf(*banner);
    seen.x0 = -1e9f;
    seen.x1 = 1e9f;
    EXPECT_EQ(overlapping(*screen, seen), std::vector<std::string>{}) << "banner " << seen.text();
    // Next, lifted out of the band, still stands clear of the buttons shown with it.
    if (GameObject* next = screen->find("Next Button")) {
      std::vector<GameObject*> stack{screen};
      while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy()) continue;
        if (o != next && o->getComponent<Button>()) {
          EXPECT_FALSE(boxOf(*o).overlaps(boxOf(*next)))
              << o->path() << " " << boxOf(*o).text() << " and Next " << boxOf(*next).text();
        }
        for (GameObject* child : o->children()) stack.push_back(child);
      }
    }
  }
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryShape, BannerBandTest,
                         ::testing::Values(TABLET_4X3, REFERENCE_16X9, PHONE_21X9), shapeName);
