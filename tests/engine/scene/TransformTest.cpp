// Transforms through a canvas, world positions and angles both ways, and the camera.

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"

using namespace engine;

namespace {

// Checks the arithmetic of transforms against values worked out by hand. The fixture holds a World
// with one canvas, under which 72 local units make one world unit, so tests set positions in
// reference pixels and expect world units. Comparisons go axis by axis with a small tolerance,
// since turns and divisions round.
void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

struct TransformTest : ::testing::Test {
  World world;
  // Members are initialised in the order they are declared, so world must stay above canvas.
  GameObject& canvas = world.createObject("Canvas");
  TransformTest() { canvas.addComponent<Canvas>(); }
};

}  // namespace

TEST_F(TransformTest, CanvasMapsReferencePixelsToWorldUnits) {
  auto& tool = world.createObject("Tool", &canvas);
  tool.transform().setLocalPosition({360, -72, 0});
  // 360 / 72 = 5 and -72 / 72 = -1; the way back below gives -2 * 72 = -144 and 3 * 72 = 216.
  expectNear(tool.transform().position(), {5, -1, 0});
  tool.transform().setPosition({-2, 3, 0});
  expectNear(tool.transform().localPosition(), {-144, 216, 0});
  // The top right corner of a 1280 x 720 screen.
  const CameraView view = world.mainCameraView();
  // Half the width is 640 / 72, about 8.89 units, and half the height 360 / 72 = 5. The z of 10 is
  // the depth at which the plane z = 0 lies.
  expectNear(view.screenToWorld({1280, 720, 10}), {640 / 72.0f, 5, 0});
  expectNear(view.worldToScreen({0, 0, 0}), {640, 360, 10});
}

TEST_F(TransformTest, WorldAnglesThroughRotatedParents) {
  auto& tray = world.createObject("Tray", &canvas);
  tray.transform().setLocalEulerAngles({0, 0, 30});
  auto& tool = world.createObject("Tool", &tray);
  tool.transform().setLocalEulerAngles({0, 0, 15});
  expectNear(tool.transform().eulerAngles(), {0, 0, 45});
  // Turning to face the other way keeps x and z as they are.
  const Vec3 e = tool.transform().eulerAngles();
  tool.transform().setEulerAngles({e.x, 180, e.z});
  expectNear(tool.transform().eulerAngles(), {0, 180, 45});
  tool.transform().setEulerAngles({e.x, 0, e.z});
  expectNear(tool.transform().eulerAngles(), {0, 0, 45});
  // After two trips through world angles the local angle is still 45 - 30 = 15.
  expectNear(tool.transform().localEulerAngles(), {0, 0, 15});
}

TEST_F(TransformTest, MirrorAndRotationMoveChildren) {
  auto& holder = world.createObject("Holder", &canvas);
  auto& tip = world.createObject("Tip", &holder);
  tip.transform().setLocalPosition({72, 0, 0});
  holder.transform().setLocalEulerAngles({0, 180, 0});
  // The tip sits 72 / 72 = 1 unit along x. A half turn about y sends it to -1, a quarter turn
  // about z to (0, 1), and doubling the scale to (0, 2).
  expectNear(tip.transform().position(), {-1, 0, 0});
  holder.transform().setLocalEulerAngles({0, 0, 90});
  expectNear(tip.transform().position(), {0, 1, 0});
  holder.transform().setLocalScale({2, 2, 1});
  expectNear(tip.transform().position(), {0, 2, 0});
  expectNear(tip.transform().lossyScale(), {2 / 72.0f, 2 / 72.0f, 1 / 72.0f});
}

TEST_F(TransformTest, ReparentingKeepsLocalUnlessAskedToKeepWorld) {
  auto& a = world.createObject("A", &canvas);
  a.transform().setLocalPosition({72, 0, 0});
  auto& b = world.createObject("B");
  b.setParent(&a);
  // B's own local position is untouched, so it lands on A, at 72 / 72 = 1.
  expectNear(b.transform().position(), {1, 0, 0});
  b.setParent(nullptr, true);
  expectNear(b.transform().position(), {1, 0, 0});
  b.setParent(&canvas, true);
  // Here the world place of 1 is kept instead, so the local value is rewritten to 1 * 72 = 72.
  expectNear(b.transform().localPosition(), {72, 0, 0});
  b.setParent(&a);
  a.setParent(&b);  // a cycle is refused
  EXPECT_EQ(a.parent(), &canvas);
  EXPECT_EQ(b.parent(), &a);
}
