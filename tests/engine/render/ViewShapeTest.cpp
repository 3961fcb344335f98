// The view at every screen shape from a tablet's 4:3 to a phone's 21:9: the camera keeps the
// 16:9 safe area whole and centred and shows more world beyond it, and anchored layout objects
// hold to the real view's edges while the rest stays on the safe area.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/ui/PointerDispatch.h"
#include "engine/ui/Ui.h"

using namespace engine;

namespace {

struct Shape {
  const char* name;
  int width, height;
};
// Real devices' pixel sizes, one per common shape.
const Shape SHAPES[] = {
    {"4:3 tablet", 1024, 768},    {"16:10 tablet", 1280, 800}, {"16:9", 1280, 720},
    {"19.5:9 phone", 2340, 1080}, {"21:9 phone", 2520, 1080},
};

constexpr float SAFE_W = 160.0f / 9.0f;  // world units across the safe area
constexpr float SAFE_H = 10.0f;

CameraView viewOf(const Shape& s) {
  CameraView v;
  v.width = s.width;
  v.height = s.height;
  return v;
}

}  // namespace

TEST(CameraShapeTest, TheSafeAreaIsWholeAndCentredAndTheViewShowsMoreWorldAcrossOrDown) {
  for (const Shape& s : SHAPES) {
    SCOPED_TRACE(s.name);
    const CameraView v = viewOf(s);
    const float w = float(s.width), h = float(s.height);
    const bool wider = w / h > 16.0f / 9.0f + 1e-4f;
    const Vec2 world = v.worldSize();
    // Expand: the reference's height on wider screens, its width on taller ones.
    if (wider) {
      EXPECT_NEAR(world.y, SAFE_H, 1e-4);
      EXPECT_NEAR(world.x, SAFE_H * w / h, 1e-3);
    } else {
      EXPECT_NEAR(world.x, SAFE_W, 1e-4);
      EXPECT_NEAR(world.y, SAFE_W * h / w, 1e-3);
    }
    EXPECT_GE(world.x, SAFE_W - 1e-4f);
    EXPECT_GE(world.y, SAFE_H - 1e-4f);

    // The safe area's corners are on screen, the same distance from opposite edges.
    const Vec3 lowLeft = v.worldToScreen({-SAFE_W / 2, -SAFE_H / 2, 0});
    const Vec3 upRight = v.worldToScreen({SAFE_W / 2, SAFE_H / 2, 0});
    EXPECT_GE(lowLeft.x, -1e-3f);
    EXPECT_GE(lowLeft.y, -1e-3f);
    EXPECT_LE(upRight.x, w + 1e-3f);
    EXPECT_LE(upRight.y, h + 1e-3f);
    EXPECT_NEAR(lowLeft.x, w - upRight.x, 1e-2);
    EXPECT_NEAR(lowLeft.y, h - upRight.y, 1e-2);
    // One of the two pairs of edges touches the screen's.
    EXPECT_NEAR(std::min(lowLeft.x, lowLeft.y), 0, 1e-2);

    // The screen's corners are the world's visible corners, and back.
    struct Corner {
      Vec3 screen, world;
    };
    const Corner corners[] = {{{0, 0, 10}, {-world.x / 2, -world.y / 2, 0}},
                              {{w, 0, 10}, {world.x / 2, -world.y / 2, 0}},
                              {{0, h, 10}, {-world.x / 2, world.y / 2, 0}},
                              {{w, h, 10}, {world.x / 2, world.y / 2, 0}}};
    for (const Corner& c : corners) {
      const Vec3 at = v.screenToWorld(c.screen);
      EXPECT_NEAR(at.x, c.world.x, 1e-4);
      EXPECT_NEAR(at.y, c.world.y, 1e-4);
      EXPECT_NEAR(at.z, 0, 1e-6);
      const Vec3 back = v.worldToScreen(at);
      EXPECT_NEAR(back.x, c.screen.x, 1e-2);
      EXPECT_NEAR(back.y, c.screen.y, 1e-2);
    }
    // A reference pixel is as big across as down, and the canvas sees the view whole.
    EXPECT_NEAR(Canvas::screenScale(v), std::min(w / 1280, h / 720), 1e-5);
    EXPECT_NEAR(Canvas::viewSize(v).x, w / Canvas::screenScale(v), 1e-2);
    EXPECT_NEAR(Canvas::viewSize(v).y, h / Canvas::screenScale(v), 1e-2);
  }
}

TEST(CameraShapeTest, AMovedCameraKeepsItsSafeAreaCentredOnIt) {
  CameraView v = viewOf(SHAPES[0]);
  v.position = {3, -2, -10};
  const Vec3 centre = v.worldToScreen({3, -2, 0});
  EXPECT_NEAR(centre.x, 512, 1e-3);
  EXPECT_NEAR(centre.y, 384, 1e-3);
}

namespace {

// One object per anchor, each 100 reference pixels in from the safe area's matching edges, and
// one on the safe area; the real view's edges are then bleed + 100 away from them.
const char* ANCHORED = R"({"objects": [
  {"name": "Screen", "components": [{"type": "Canvas"}], "children": [
    {"name": "Safe", "position": [540, 260]},
    {"name": "Left", "anchor": "left", "position": [-540, 0]},
    {"name": "Right", "anchor": "right", "position": [540, 0]},
    {"name": "Top", "anchor": "top", "position": [0, 260]},
    {"name": "Bottom", "anchor": "bottom", "position": [0, -260]},
    {"name": "TopLeft", "anchor": "topLeft", "position": [-540, 260]},
    {"name": "TopRight", "anchor": "topRight", "position": [540, 260], "children": [
      {"name": "Inner", "anchor": "topRight", "position": [-40, -40]}]},
    {"name": "BottomLeft", "anchor": "bottomLeft", "position": [-540, -260]},
    {"name": "BottomRight", "anchor": "bottomRight", "position": [540, -260]}
  ]}
]})";

struct AnchorTest : ::testing::Test {
  Layouts layouts{"", nullptr};
  std::vector<std::string> errors;
  World world;
  GameObject* screen = nullptr;

  AnchorTest() {
    registerEngineComponents();
    auto file = layouts.parse("anchored.json", ANCHORED, errors);
    EXPECT_TRUE(file) << (errors.empty() ? "" : errors.front());
    if (file) screen = world.instantiate(*file);
  }
  GameObject& at(const char* name) { return *screen->find(name); }
  // Reference pixels from the object to the real view's left, right, top and bottom edges.
  struct Gaps {
    float left, right, top, bottom;
  };
  Gaps gapsOf(GameObject& o) {
    const Vec2 half = Canvas::viewSize(world.mainCameraView()) * 0.5f;
    const Vec3 p = o.transform().position() * (1.0f / Canvas::worldUnitsPerPixel());
    return {p.x + half.x, half.x - p.x, half.y - p.y, p.y + half.y};
  }
};

}  // namespace

TEST_F(AnchorTest, AnAnchoredObjectKeepsItsDistanceToItsEdgesAtEveryShape) {
  ASSERT_TRUE(screen);
  struct Case {
    const char* name;
    bool left, right, top, bottom;  // which edges it holds to
  };
  const Case cases[] = {
      {"Left", true, false, false, false},          {"Right", false, true, false, false},
      {"Top", false, false, true, false},           {"Bottom", false, false, false, true},
      {"TopLeft", true, false, true, false},        {"TopRight", false, true, true, false},
      {"BottomLeft", true, false, false, true},     {"BottomRight", false, true, false, true},
      {"TopRight/Inner", false, true, true, false},
  };
  for (const Shape& s : SHAPES) {
    SCOPED_TRACE(s.name);
    world.setScreenSize(s.width, s.height);  // the same objects, laid out again
    const Vec2 bleed = (Canvas::viewSize(world.mainCameraView()) - Vec2{1280, 720}) * 0.5f;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      GameObject& o = at(c.name);
      const Gaps g = gapsOf(o);
      const float inner = std::string(c.name) == "TopRight/Inner" ? 140.0f : 100.0f;
      if (c.left) {
        EXPECT_NEAR(g.left, inner, 1e-2);
      }
      if (c.right) {
        EXPECT_NEAR(g.right, inner, 1e-2);
      }
      if (c.top) {
        EXPECT_NEAR(g.top, inner, 1e-2);
      }
      if (c.bottom) {
        EXPECT_NEAR(g.bottom, inner, 1e-2);
      }
      // Along an edge it is not bound to, it stays where the safe area has it.
      if (!c.left && !c.right) {
        EXPECT_NEAR(g.left, 640 + bleed.x, 1e-2);
      }
      if (!c.top && !c.bottom) {
        EXPECT_NEAR(g.top, 360 + bleed.y, 1e-2);
      }
    }
    // Not anchored: 100 pixels from the safe area's top-right corner, wherever the edges are.
    const Gaps safe = gapsOf(at("Safe"));
    EXPECT_NEAR(safe.right, 100 + bleed.x, 1e-2);
    EXPECT_NEAR(safe.top, 100 + bleed.y, 1e-2);
  }
}

TEST_F(AnchorTest, AnchoredPositionsStayAsAuthoredSoDragsAndSlotsStillAddUp) {
  ASSERT_TRUE(screen);
  world.setScreenSize(2520, 1080);
  GameObject& right = at("Right");
  EXPECT_EQ(right.transform().localPosition(), (Vec3{540, 0, 0}));
  EXPECT_NEAR(right.transform().anchorOffset().x, 200, 1e-3);  // 21:9 shows 200 more pixels a side

  // Dragged by a world position and put back by the authored one, as a tool is.
  const Vec3 home = right.transform().position();
  right.transform().setPosition({0, 0, 0});
  EXPECT_NEAR(right.transform().position().x, 0, 1e-4);
  right.transform().setLocalPosition({540, 0, 0});
  EXPECT_NEAR(right.transform().position().x, home.x, 1e-4);

  // A click lands on what is drawn there.
  right.transform().setSize({100, 100});
  const Vec3 onScreen = world.mainCameraView().worldToScreen(right.transform().position());
  EXPECT_TRUE(rectContains(right, world.mainCameraView().screenToWorld(onScreen).xy()));

  // Taking the anchor off puts it back on the safe area.
  right.setAnchor(Anchor::SafeArea);
  EXPECT_NEAR(right.transform().position().x, 540 * Canvas::worldUnitsPerPixel(), 1e-4);
  right.setAnchor(Anchor::Left);
  EXPECT_NEAR(right.transform().anchorOffset().x, -200, 1e-3);
}

TEST_F(AnchorTest, AnAnchoredChildHoldsToItsEdgeUnderAScaledTurnedOrFlattenedParent) {
  ASSERT_TRUE(screen);
  world.setScreenSize(2520, 1080);  // 200 reference pixels more at each side
  GameObject& panel = world.createObject("Panel", screen);
  GameObject& button = world.createObject("Button", &panel);
  button.transform().setLocalPosition({100, 0, 0});
  button.setAnchor(Anchor::Right);
  struct Case {
    const char* name;
    Vec3 scale, euler;
  };
  const Case cases[] = {
      {"plain", {1, 1, 1}, {}},
      {"popping in at a tenth", {0.1f, 0.1f, 0.1f}, {}},
      {"pulsing to (1.3, 1.3, 0)", {1.3f, 1.3f, 0}, {}},
      {"turned a quarter", {1, 1, 1}, {0, 0, 90}},
      {"mirrored", {1, 1, 1}, {0, 180, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    panel.transform().setLocalScale(c.scale);
    panel.transform().setLocalEulerAngles(c.euler);
    world.frame(1.0f / 60);
    // Where the button would be on the safe area, plus 200 pixels to the right.
    const Vec3 authored = panel.transform().localToWorld().point({100, 0, 0});
    const Vec3 at = button.transform().position();
    EXPECT_NEAR((at.x - authored.x) / Canvas::worldUnitsPerPixel(), 200, 1e-2);
    EXPECT_NEAR(at.y, authored.y, 1e-4);
  }
  // Collapsed to nothing: no division by zero, and the old offset stays.
  panel.transform().setLocalScale({0, 0, 0});
  world.frame(1.0f / 60);
  EXPECT_TRUE(std::isfinite(button.transform().anchorOffset().x));
}

TEST_F(AnchorTest, DestroyedAnchoredObjectsLeaveNothingBehind) {
  ASSERT_TRUE(screen);
  world.destroy(*screen);
  world.frame(1.0f / 60);
  world.setScreenSize(1024, 768);  // walks the anchored objects: none may be left dangling
  world.frame(1.0f / 60);
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST(AnchorLayoutTest, AnUnknownAnchorIsOneClearFault) {
  registerEngineComponents();
  Layouts layouts{"", nullptr};
  std::vector<std::string> errors;
  for (const char* value : {"\"middle\"", "\"Right\"", "3", "\"\""}) {
    SCOPED_TRACE(value);
    errors.clear();
    const std::string text =
        std::string(R"({"objects": [{"name": "S", "children": [{"name": "Tray", "anchor": )") + value +
        "}]}]}";
    EXPECT_FALSE(layouts.parse("bad.json", text, errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("bad.json: S/Tray: anchor: expected one of \"left\", \"right\"", 0), 0u)
        << errors[0];
  }
}
