// The face treatment on a tablet's and a phone's screen shape: the tray holds to the right edge,
// so a finger on the first tool where the screen shows it picks that tool up, and the tool goes
// back to its slot at that edge; turning the device lays the screen out again without a rebuild.

#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Input.h"
#include "engine/ui/Ui.h"
#include "game/GameTestWorld.h"
#include "game/core/GameManager.h"
#include "game/core/NavigationManager.h"
#include "game/tools/ApplicatorListener.h"
#include "game/treatments/TreatmentView.h"

namespace game {
namespace {

using engine::GameObject;
using testing::FRAME;

struct Shape {
  const char* name;
  int width, height;
  float scale;  // screen pixels per reference pixel
};

// The lip balm is authored 170 reference pixels left of the safe area's right edge and 200
// above its centre; anchored right, it keeps those 170 pixels to the screen's own right edge.
engine::Vec2 lipBalmOnScreen(const Shape& s) {
  return {float(s.width) - 170 * s.scale, float(s.height) * 0.5f + 200 * s.scale};
}

class FaceTreatmentShapesTest : public ::testing::Test {
 protected:
  engine::LogCapture log;
  std::unique_ptr<engine::World> world = testing::makeGameWorld();

  GameObject* showAt(const Shape& s) {
    world->setScreenSize(s.width, s.height);
    EXPECT_TRUE(world->loadScene(1));
    world->frame(FRAME);
    world->service<NavigationManager>()->setGameScene(GameScene::FACETREATMENT);
    world->frame(FRAME);
    world->frame(FRAME);
    return world->service<NavigationManager>()->runningScene();
  }
  ApplicatorListener& lipBalm(GameObject& screen) {
    return *screen.find("Lip Balm")->getComponent<ApplicatorListener>();
  }
  engine::Vec3 pointerWorld(engine::Vec2 screen) const {
    return world->mainCameraView().screenToWorld({screen.x, screen.y, 10});
  }
};

}  // namespace

TEST_F(FaceTreatmentShapesTest, APressOnTheFirstToolWhereTheScreenShowsItPicksItUp) {
  const Shape shapes[] = {
      {"4:3 tablet", 1024, 768, 0.8f}, {"16:9", 1280, 720, 1.0f}, {"21:9 phone", 2520, 1080, 1.5f}};
  for (const Shape& s : shapes) {
    SCOPED_TRACE(s.name);
    GameObject* screen = showAt(s);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->getComponent<game::TreatmentView>()->step().value_or(""), "LipBam");
    ApplicatorListener& tool = lipBalm(*screen);
    const engine::Vec3 slot = tool.transform().position();

    const engine::Vec2 press = lipBalmOnScreen(s);
    const engine::Vec2 to = press - engine::Vec2{300 * s.scale, 150 * s.scale};
    engine::Input& input = world->input();
    input.pushPointerDown(press);
    world->frame(FRAME);
    for (int i = 1; i <= 4; ++i) {
      input.pushPointerMove(press + (to - press) * (i / 4.0f));
      world->frame(FRAME);
    }
    EXPECT_FALSE(tool.isHeldBack());
    EXPECT_NEAR(tool.transform().position().x, pointerWorld(to).x, 1e-3);
    EXPECT_NEAR(tool.transform().position().y, pointerWorld(to).y, 1e-3);

    input.pushPointerUp(to);
    world->frame(FRAME);
    // Back in its slot at the edge, wiggling about it (a few hundredths of a unit).
    EXPECT_LT((tool.transform().position() - slot).sqrMagnitude(), 0.2f * 0.2f);
  }
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);
}

TEST_F(FaceTreatmentShapesTest, TurningTheDeviceMovesTheTrayAndBarToTheNewEdgesWithoutARebuild) {
  GameObject* screen = showAt({"16:9", 1280, 720, 1});
  ASSERT_NE(screen, nullptr);
  const auto ids = [&] {
    return std::to_string(screen->find("Tray")->id()) + " " +
           std::to_string(screen->find("Progress Bar")->id());
  }();
  const float trayX = screen->find("Tray")->transform().position().x;
  const float barY = screen->find("Progress Bar")->transform().position().y;
  const float faceX = screen->find("Character")->transform().position().x;

  world->setScreenSize(2340, 1080);  // a 19.5:9 phone: 1.5 pixels a reference pixel, 140 more on each side
  EXPECT_EQ(world->service<NavigationManager>()->runningScene(), screen);
  EXPECT_EQ(
      std::to_string(screen->find("Tray")->id()) + " " + std::to_string(screen->find("Progress Bar")->id()),
      ids);
  const float perPixel = engine::Canvas::worldUnitsPerPixel();
  EXPECT_NEAR(screen->find("Tray")->transform().position().x, trayX + 140 * perPixel, 1e-3);
  EXPECT_NEAR(screen->find("Progress Bar")->transform().position().y, barY, 1e-4);
  EXPECT_NEAR(screen->find("Character")->transform().position().x, faceX, 1e-4);

  world->setScreenSize(1024, 768);  // a 4:3 tablet: 120 more above and below
  EXPECT_NEAR(screen->find("Tray")->transform().position().x, trayX, 1e-3);
  EXPECT_NEAR(screen->find("Progress Bar")->transform().position().y, barY + 120 * perPixel, 1e-3);
  EXPECT_NEAR(screen->find("Character")->transform().position().x, faceX, 1e-4);
}

}  // namespace game
