// Roots kept on top (overlays): drawn after, and hit before, every other root, later ones
// included; a press on their UI does not reach the colliders below.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"
#include "engine/ui/Input.h"
#include "engine/ui/Ui.h"

using namespace engine;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// Names in the order the world walks its objects, a parent ahead of its children, so one
// comparison covers the whole order.
std::vector<std::string> treeOrder(const World& world) {
  std::vector<std::string> out;
  world.forEachInTreeOrder([&](GameObject& o) { out.push_back(o.name()); });
  return out;
}

class PressCounter : public Component {
 public:
  int presses = 0;
  void onColliderDown() override { ++presses; }
};

TEST(KeptOnTopTest, ARootKeptOnTopComesAfterEveryOtherRootMadeBeforeOrAfterIt) {
  LogCapture quiet;
  World world;
  world.createObject("first");
  GameObject& overlay = world.createObject("overlay");
  world.createObject("child", &overlay);
  world.setKeptOnTop(overlay, true);
  world.createObject("screen made later");
  EXPECT_EQ(treeOrder(world), (std::vector<std::string>{"first", "screen made later", "overlay", "child"}));
  // Asked of a child, the answer comes from the root it hangs under.
  EXPECT_TRUE(world.keptOnTop(*overlay.findChild("child")));

  // The creation order is kept underneath: once released, the overlay returns to its place between
  // the two other roots.
  world.setKeptOnTop(overlay, false);
  EXPECT_EQ(treeOrder(world), (std::vector<std::string>{"first", "overlay", "child", "screen made later"}));
}

TEST(KeptOnTopTest, OnlyARootCanBeKeptOnTopAndAGoneOneIsForgotten) {
  LogCapture log;
  World world;
  GameObject& root = world.createObject("root");
  GameObject& child = world.createObject("child", &root);
  // The request is refused with a log line, and it is not passed on to the child's root either.
  world.setKeptOnTop(child, true);
  EXPECT_TRUE(log.contains("only a root can be kept on top"));
  EXPECT_FALSE(world.keptOnTop(root));

  world.setKeptOnTop(root, true);
  world.destroy(root);
  world.frame(FRAME);
  // A fresh root is made after the destruction, so that a leftover entry for the old one would
  // show up in the order.
  world.createObject("after");
  EXPECT_EQ(treeOrder(world), (std::vector<std::string>{"after"}));
}

TEST(KeptOnTopTest, APressOnTheOverlaysUiReachesNoColliderBelow) {
  LogCapture quiet;
  World world;
  GameObject& canvas = world.createObject("canvas");
  canvas.addComponent<Canvas>();
  GameObject& tool = world.createObject("tool", &canvas);
  tool.transform().setSize({200, 200});
  // The tool has a collider but no Image, so no UI of its own stands between the press and the
  // collider.
  tool.addComponent<BoxCollider>().size = {200, 200};
  auto& counter = tool.addComponent<PressCounter>();

  const Vec2 centre{640, 360};
  // Press and release are both queued ahead of a single frame, and the press still counts.
  world.input().pushPointerDown(centre);
  world.input().pushPointerUp(centre);
  world.frame(FRAME);
  ASSERT_EQ(counter.presses, 1) << "without the overlay the collider is pressed";

  GameObject& overlay = world.createObject("overlay");
  overlay.addComponent<Canvas>();
  GameObject& blocker = world.createObject("blocker", &overlay);
  blocker.transform().setSize({1680, 960});
  blocker.addComponent<Image>();
  world.setKeptOnTop(overlay, true);
  world.input().pushPointerDown(centre);
  world.input().pushPointerUp(centre);
  world.frame(FRAME);
  // Still the 1 from the first press: the blocker took the second one, although the collider below
  // has not changed.
  EXPECT_EQ(counter.presses, 1);
  EXPECT_EQ(world.pointer().raycast(centre), &blocker);
}

}  // namespace
