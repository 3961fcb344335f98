// Sizes for small fingers, in millimetres on two devices: a 6.1-inch 19.5:9 phone (2340 x 1080 at
// about 400 ppi) and a 10-inch tablet (2560 x 1600 at about 300 ppi). Every button a child uses
// and every tool in a tray is at least 10 mm across; the place where a finger treats each target
// with its tool is at least 12 mm each way and reaches above the advert banner's band with the
// whole finger; nothing a child taps lies in the bottom 8 mm, where the wrists rest.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layout.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "game/GameTestWorld.h"
#include "game/core/GameManager.h"
#include "game/tools/ApplicatorListener.h"
#include "game/tools/TargetPick.h"
#include "game/tools/ToolTable.h"
#include "game/treatments/TreatmentView.h"

using namespace engine;
using game::testing::FRAME;

namespace {

struct Device {
  const char* name;
  int width, height;
  float ppi;
  float mm(float pixels) const { return pixels / ppi * 25.4f; }
  float pixels(float millimetres) const { return millimetres / 25.4f * ppi; }
};
const Device DEVICES[] = {{"6.1-inch phone", 2340, 1080, 400}, {"10-inch tablet", 2560, 1600, 300}};

constexpr float BUTTON_MM = 10, TARGET_MM = 12, FINGER_MM = 10, WRIST_MM = 8;
constexpr float BANNER_HEIGHT = 64;  // reference pixels at the view's bottom edge (the test adverts' strip)

// A box in the device's pixels, origin bottom left.
struct Box {
  float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
  void add(Vec2 p) {
    left = std::min(left, p.x), right = std::max(right, p.x);
    bottom = std::min(bottom, p.y), top = std::max(top, p.y);
  }
  void add(const Box& b) { add(Vec2{b.left, b.bottom}), add(Vec2{b.right, b.top}); }
  float width() const { return right - left; }
  float height() const { return top - bottom; }
};

class TouchSizesTest : public ::testing::Test {
 public:
  std::unique_ptr<World> world;
  GameObject* screen = nullptr;

  void open(const std::string& name, const Device& d) {
    world = game::testing::makeGameWorld();
    world->createObject("GameManager").addComponent<game::GameManager>();
    world->setScreenSize(d.width, d.height);
    std::vector<std::string> errors;
    auto file = world->layouts().load("screens/" + name + ".json", errors);
    ASSERT_TRUE(file) << errors.front();
    screen = world->instantiate(*file);
    ASSERT_TRUE(screen);
    game::testing::run(*world, 3.0f);  // the menus' buttons have grown in
  }
  Vec2 onScreen(Vec2 p) const {
    const Vec3 s = world->mainCameraView().worldToScreen({p.x, p.y, 0});
    return {s.x, s.y};
  }
  // An object's rectangle on the screen, as grown (a popup or a button that scales in from
  // nothing counts at its full size).
  Box rectOf(const GameObject& o) const {
    std::vector<std::pair<Transform*, Vec3>> grown;
    for (const GameObject* a = &o; a; a = a->parent()) {
      Transform& t = const_cast<GameObject*>(a)->transform();
      const Vec3 s = t.localScale();
      if (s.x == 0 || s.y == 0) {
        grown.push_back({&t, s});
        t.setLocalScale({1, 1, 1});
      }
    }
    const Mat4 m = o.transform().localToWorld();
    const Vec2 half = o.transform().size() * 0.5f;
    Box box;
    for (float sx : {-1.0f, 1.0f})
      for (float sy : {-1.0f, 1.0f}) {
        const float lx = sx * half.x, ly = sy * half.y;
        box.add(onScreen({m.m[0][0] * lx + m.m[1][0] * ly + m.t.x, m.m[0][1] * lx + m.m[1][1] * ly + m.t.y}));
      }
    for (auto& [t, s] : grown) t->setLocalScale(s);
    return box;
  }
  Box boxOf(const BoxCollider& c) const {
    Box box;
    for (Vec2 p : c.worldCorners()) box.add(onScreen(p));
    return box;
  }
  // Where taps land on a tray tool: its picture and any raycast target under it.
  Box tapBoxOf(const GameObject& o) const {
    Box box = rectOf(o);
    for (const GameObject* c : o.children())
      if (const auto* image = c->getComponent<Image>(); image && image->raycastTarget) box.add(rectOf(*c));
    return box;
  }
  static void collect(GameObject& o, std::vector<GameObject*>& out, bool (*keep)(const GameObject&)) {
    if (keep(o)) out.push_back(&o);
    for (GameObject* c : o.children()) collect(*c, out, keep);
  }
  std::string report(const char* what, const GameObject& o, const Device& d, const Box& b) const {
    std::ostringstream s;
    s << d.name << ": " << what << " " << o.path() << " is " << d.mm(b.width()) << " x " << d.mm(b.height())
      << " mm, " << d.mm(b.bottom) << " mm above the bottom edge";
    return s.str();
  }
};

// Measured elsewhere: the grown-ups' links (they lead to the grown-ups' gate) and the pieces
// that come with their own screens' owners (the photo camera and album, the wardrobe).
bool leftToTheirOwners(const GameObject& o) {
  const std::string path = o.path();
  for (const char* part : {"/Photo Camera/", "/Dress Up/", "/Rate Button", "/Privacy Button"})
    if (path.find(part) != std::string::npos) return true;
  return false;
}

const char* const CHILD_SCREENS[] = {"MainMenu", "Character", "Selection", "FaceTreatment",
                                     "FaceSpa",  "LegSpa",    "BodySpa"};
const char* const TREATMENTS[] = {"FaceTreatment", "FaceSpa", "LegSpa", "BodySpa"};

TEST_F(TouchSizesTest, EveryButtonAndTrayToolIsTenMillimetresAcrossAndClearOfTheWrists) {
  for (const Device& d : DEVICES) {
    for (const char* name : CHILD_SCREENS) {
      SCOPED_TRACE(std::string(d.name) + ", " + name);
      open(name, d);
      std::vector<GameObject*> taps;
      collect(*screen, taps, [](const GameObject& o) {
        return o.getComponent<Button>() != nullptr || o.getComponent<game::ApplicatorListener>() != nullptr;
      });
      std::erase_if(taps, [](const GameObject* o) { return leftToTheirOwners(*o); });
      ASSERT_FALSE(taps.empty());
      for (const GameObject* o : taps) {
        const Box b = tapBoxOf(*o);
        EXPECT_GE(d.mm(std::min(b.width(), b.height())), BUTTON_MM) << report("the button", *o, d, b);
        EXPECT_GE(b.bottom, d.pixels(WRIST_MM)) << report("the button", *o, d, b);
      }
    }
  }
}

TEST_F(TouchSizesTest, EveryTargetIsReachedFromTwelveMillimetresAroundItAndAboveTheBanner) {
  for (const Device& d : DEVICES) {
    for (const char* name : TREATMENTS) {
      SCOPED_TRACE(std::string(d.name) + ", " + name);
      open(name, d);
      std::vector<GameObject*> tools;
      collect(*screen, tools,
              [](const GameObject& o) { return o.getComponent<game::ApplicatorListener>() != nullptr; });
      ASSERT_EQ(tools.size(), 4u);
      // The band's top, in the device's pixels over the bottom edge.
      const float band = BANNER_HEIGHT * Canvas::screenScale(world->mainCameraView());
      for (GameObject* tool : tools) {
        const game::ToolRow* row = game::toolRow(tool->tag());
        ASSERT_TRUE(row) << tool->tag();
        // As held in its step: the pickers grow and turn.
        screen->getComponent<game::TreatmentView>()->setStep(std::string(tool->tag()));
        auto* listener = tool->getComponent<game::ApplicatorListener>();
        listener->onBeginDrag({});
        const BoxCollider& own = *tool->getComponent<BoxCollider>();
        const Box toolBox = boxOf(own);
        const Vec2 finger = onScreen({tool->transform().position().x, tool->transform().position().y});
        const Vec2 point = onScreen(game::workingPoint(own));
        const float tipAbove = point.y - finger.y;  // the working point's height over the finger
        std::vector<GameObject*> areas;
        collect(*screen, areas, [](const GameObject& o) { return o.getComponent<BoxCollider>() != nullptr; });
        size_t targets = 0;
        for (const GameObject* area : areas) {
          if (area->tag() != row->treats || area->getComponent<game::ApplicatorListener>()) continue;
          ++targets;
          const Box a = boxOf(*area->getComponent<BoxCollider>());
          // The finger treats the target while the tool's box touches it: the target's box grown
          // by the tool's, shifted down by the tip's height over the finger.
          const float reachW = a.width() + toolBox.width(), reachH = a.height() + toolBox.height();
          const float highestFinger = a.top + toolBox.height() / 2 - tipAbove;
          Box reach;
          reach.add(Vec2{a.left - toolBox.width() / 2, a.bottom - toolBox.height() / 2 - tipAbove});
          reach.add(Vec2{a.right + toolBox.width() / 2, highestFinger});
          EXPECT_GE(d.mm(std::min(reachW, reachH)), TARGET_MM) << report("the target", *area, d, reach);
          // With the whole finger above the banner's band at the view's bottom edge.
          EXPECT_GE(highestFinger - d.pixels(FINGER_MM / 2), band) << report("the target", *area, d, reach);
        }
        EXPECT_GT(targets, 0u) << tool->path();
        listener->onEndDrag({});
      }
    }
  }
}

}  // namespace
