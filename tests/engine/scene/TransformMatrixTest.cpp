// A transform keeps its local matrix between changes: after every way of moving, turning,
// scaling, anchoring or re-parenting an object, the matrices read back are exactly the ones
// made afresh from its position, angles and scale.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"

using namespace engine;

namespace {

// Applies a list of changes to a small tree of objects and checks after each that the matrices
// read from Tool equal ones computed from scratch. The reference values come from the transform's
// placed position, angles and scale, multiplied up through the parents, and never from a stored
// matrix. The changes share the same objects and run in list order, so each starts from the state
// the earlier ones left.
Mat4 fresh(const Transform& t) {
  return Mat4::trs(t.placedPosition(), Quat::fromEuler(t.localEulerAngles()), t.localScale());
}

// Parents multiply from the left, nearest first, so Tool under Tray under Canvas gives canvas *
// tray * tool.
Mat4 freshToWorld(const GameObject& o) {
  Mat4 m = fresh(o.transform());
  for (const GameObject* p = o.parent(); p; p = p->parent()) m = fresh(p->transform()) * m;
  return m;
}

// Compares floats exactly, without a tolerance. A slightly outdated matrix would otherwise pass,
// and both sides are expected to come from the same arithmetic.
void expectSame(const Mat4& a, const Mat4& b, const std::string& what) {
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) EXPECT_EQ(a.m[c][r], b.m[c][r]) << what << ": m[" << c << "][" << r << "]";
  EXPECT_EQ(a.t, b.t) << what;
}

}  // namespace

TEST(TransformMatrixTest, EveryChangeIsSeenByTheNextRead) {
  World world;
  GameObject& canvas = world.createObject("Canvas");
  canvas.addComponent<Canvas>();
  GameObject& tray = world.createObject("Tray", &canvas);
  GameObject& tool = world.createObject("Tool", &tray);
  GameObject& other = world.createObject("Other", &canvas);
  // Other gets a place and a turn of its own, so moving Tool under it with the world place kept
  // has to yield new local values.
  other.transform().setLocalPosition({-300, 40, 0});
  other.transform().setLocalEulerAngles({0, 0, 30});

  // clang-format off
  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"local position", [&] { tool.transform().setLocalPosition({120, -40, 0}); }},
      {"local angles", [&] { tool.transform().setLocalEulerAngles({0, 0, 45}); }},
      {"local scale", [&] { tool.transform().setLocalScale({1.3f, 0.7f, 1}); }},
      {"world position", [&] { tool.transform().setPosition({2, -1, 0}); }},
      {"world angles", [&] { tool.transform().setEulerAngles({0, 0, -20}); }},
      {"world angles, no parent", [&] { canvas.transform().setEulerAngles({0, 0, 5}); }},
      {"parent moved", [&] { tray.transform().setLocalPosition({-200, 100, 0}); }},
      {"parent turned", [&] { tray.transform().setLocalEulerAngles({0, 0, 90}); }},
      {"anchored", [&] {
         // The screen size changes without any call on Tool's transform, so the kept matrix has to
         // notice a change that comes from the view.
         tool.setAnchor(Anchor::Right);
         world.setScreenSize(2400, 1080);
         EXPECT_NE(tool.transform().anchorOffset(), Vec3{}) << "a wide view moves the right edge";
       }},
      {"view changed again", [&] { world.setScreenSize(1600, 1200); }},
      {"anchor let go", [&] { tool.setAnchor(Anchor::SafeArea); }},
      {"re-parented, world place kept", [&] { tool.setParent(&other, true); }},
      {"re-parented", [&] { tool.setParent(&tray); }},
  };
  // clang-format on
  for (const auto& [what, change] : changes) {
    (void)tool.transform().localToWorld();  // read before the change, so a kept matrix exists
    change();
    expectSame(tool.transform().localMatrix(), fresh(tool.transform()), what + " (local)");
    expectSame(tool.transform().localToWorld(), freshToWorld(tool), what + " (world)");
  }
}
