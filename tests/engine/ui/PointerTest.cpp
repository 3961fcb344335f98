// Pointer dispatch: the topmost raycast target gets the events, walking up to a handler;
// drags begin past the threshold; clicks need a release over the same handler; presses on
// colliders are held every frame; polling sees releases and keys of this frame.

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Input.h"
#include "engine/ui/Ui.h"

using namespace engine;

namespace {

// Writes drags and clicks into one list, so a test sees their order and also which of the two a
// gesture turned into.
class DragProbe : public Component,
                  public BeginDragHandler,
                  public DragHandler,
                  public EndDragHandler,
                  public PointerClickHandler {
 public:
  std::vector<std::string> events;
  void onBeginDrag(const PointerEvent&) override { events.push_back("begin"); }
  void onDrag(const PointerEvent& e) override {
    events.push_back("drag");
    // In the same screen coordinates as the pushed input, not relative to the object.
    last = e.position;
  }
  void onEndDrag(const PointerEvent&) override { events.push_back("end"); }
  void onPointerClick(const PointerEvent&) override { events.push_back("click"); }
  Vec2 last;
};

// Counts the three collider calls apart, to tell the frame of the press from the frames of
// holding.
class HoldProbe : public Component {
 public:
  int downs = 0, helds = 0, ups = 0;
  void onColliderDown() override { ++downs; }
  void onColliderHeld() override { ++helds; }
  void onColliderUp() override { ++ups; }
};

struct PointerTest : ::testing::Test {
  World world;
  // Must stay below world, since members are initialised in the order of declaration and this one
  // is created from it.
  GameObject& canvas = world.createObject("Canvas");
  PointerTest() { canvas.addComponent<Canvas>(); }

  // A picture at a reference-pixel position (origin at the screen centre).
  GameObject& picture(const char* name, Vec2 at, GameObject* parent = nullptr) {
    // Pictures made later under the same parent lie on top of earlier ones, so the order of calls
    // in a test decides what is hit.
    auto& o = world.createObject(name, parent ? parent : &canvas);
    o.transform().setLocalPosition({at.x, at.y, 0});
    o.transform().setSize({100, 100});
    o.addComponent<Image>();
    return o;
  }
  // Turns a position measured from the centre into the pointer's coordinates: {60, 5} becomes
  // {700, 365}.
  static Vec2 screen(Vec2 ref) { return {ref.x + 640, ref.y + 360}; }
  void frame() { world.frame(1 / 60.f); }
};

}  // namespace

TEST_F(PointerTest, DragGoesToTheTopmostTargetAndItsHandlingParent) {
  auto& under = picture("Under", {0, 0});
  auto& underProbe = under.addComponent<DragProbe>();
  auto& tool = picture("Tool", {20, 0});
  auto& toolProbe = tool.addComponent<DragProbe>();
  // Lies on top and takes the hit, but has no handler, so the event has to climb to Tool. Under is
  // beneath the same point and must hear nothing.
  picture("Shine", {0, 0}, &tool).getComponent<Image>()->raycastTarget = true;  // child without handler

  world.input().pushPointerDown(screen({10, 0}));
  world.input().pushPointerMove(screen({14, 0}));  // below the threshold
  frame();
  EXPECT_TRUE(toolProbe.events.empty());
  world.input().pushPointerMove(screen({40, 0}));
  // Two moves queued in one frame are both delivered: the first passes the threshold and gives
  // begin and drag, the second a further drag.
  world.input().pushPointerMove(screen({60, 5}));
  frame();
  world.input().pushPointerUp(screen({60, 5}));
  frame();
  // The drag ends without a click, although the release is over the same handler.
  EXPECT_EQ(toolProbe.events, (std::vector<std::string>{"begin", "drag", "drag", "end"}));
  EXPECT_EQ(toolProbe.last, screen({60, 5}));
  EXPECT_TRUE(underProbe.events.empty());
  EXPECT_TRUE(world.input().pointerReleasedThisFrame());
  frame();
  EXPECT_FALSE(world.input().pointerReleasedThisFrame()) << "only in the frame of the release";
}

TEST_F(PointerTest, ClickOnlyWithoutDragAndOverTheSameHandler) {
  auto& a = picture("A", {-200, 0});
  auto& probe = a.addComponent<DragProbe>();
  picture("B", {200, 0}).addComponent<DragProbe>();
  world.input().pushPointerDown(screen({-200, 0}));
  // 5 units from the press is still below the drag threshold, so this stays a click.
  world.input().pushPointerUp(screen({-195, 0}));
  frame();
  EXPECT_EQ(probe.events, (std::vector<std::string>{"click"}));
  probe.events.clear();
  // Released elsewhere without dragging through: no click.
  a.getComponent<DragProbe>()->setEnabled(true);
  world.input().pushPointerDown(screen({-200, 0}));
  // No move is pushed in between: the release itself lies 300 units away, passes the threshold and
  // brings begin, drag and end at once, which rules out a click.
  world.input().pushPointerUp(screen({-200, 300}));
  frame();
  EXPECT_EQ(probe.events, (std::vector<std::string>{"begin", "drag", "end"}));
}

TEST_F(PointerTest, HiddenOrNonTargetPicturesLetPressesThrough) {
  auto& back = picture("Back", {0, 0});
  auto& probe = back.addComponent<DragProbe>();
  auto& cover = picture("Cover", {0, 0});
  cover.getComponent<Image>()->raycastTarget = false;
  auto& hidden = picture("Hidden", {0, 0});
  // Has a probe of its own but is switched off, so the press must reach Back, which lies lowest of
  // the three.
  hidden.addComponent<DragProbe>();
  hidden.setActive(false);
  world.input().pushPointerDown(screen({0, 0}));
  world.input().pushPointerUp(screen({0, 0}));
  frame();
  EXPECT_EQ(probe.events, (std::vector<std::string>{"click"}));
}

TEST_F(PointerTest, ColliderPressIsHeldEveryFrameUntilRelease) {
  auto& hands = world.createObject("Hands", &canvas);
  hands.addComponent<BoxCollider>().size = {100, 100};
  auto& probe = hands.addComponent<HoldProbe>();
  world.input().pushPointerDown(screen({10, 10}));
  frame();
  EXPECT_EQ(probe.downs, 1);
  // The frame of the press gives the down call alone; holding starts with the next frame, so five
  // more frames give exactly five.
  EXPECT_EQ(probe.helds, 0);
  for (int i = 0; i < 5; ++i) frame();  // holding still
  EXPECT_EQ(probe.helds, 5);
  hands.setActive(false);
  frame();
  EXPECT_EQ(probe.helds, 5) << "a hidden object is not held";
  world.input().pushPointerUp(screen({10, 10}));
  frame();
  // The object was hidden while pressed, so the later release does not reach it.
  EXPECT_EQ(probe.ups, 0);
}

TEST_F(PointerTest, KeysCountOnceInTheFrameTheyGoDown) {
  world.input().pushKeyDown(Key::Back);
  // A repeated down without an up in between is no new press.
  world.input().pushKeyDown(Key::Back);  // auto-repeat
  frame();
  EXPECT_TRUE(world.input().keyDown(Key::Back));
  EXPECT_FALSE(world.input().keyDown(Key::S));
  frame();
  // The key has not been released yet: keyDown tells of the frame it went down, not of its being
  // held.
  EXPECT_FALSE(world.input().keyDown(Key::Back));
  world.input().pushKeyUp(Key::Back);
  world.input().pushKeyDown(Key::S);
  frame();
  EXPECT_TRUE(world.input().keyDown(Key::S));
}
