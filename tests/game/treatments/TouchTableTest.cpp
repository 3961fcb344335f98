// Where a finger may stand for each target, on the real treatment screens: the tool held in its
// step with the finger on the target, and 5 mm (on a 6.1-inch phone) to each side of it, treats
// the target; 1 mm beyond the tool's reach does not. Each target is tried on its own, its
// neighbours of the same step moved away, so that the table shows its own reach. The dark
// circle stick's tip stays under the eye wherever it treats.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layout.h"
#include "engine/ui/Ui.h"
#include "game/GameTestWorld.h"
#include "game/core/GameManager.h"
#include "game/tools/ApplicatorListener.h"
#include "game/tools/TargetPick.h"
#include "game/treatments/BodySpaView.h"
#include "game/treatments/TreatmentView.h"

using namespace engine;
using game::testing::FRAME;

namespace {

// Reference pixels are 0.09525 mm on the phone (1.5 of its pixels at 400 ppi); a world unit is
// 72 of them.
constexpr float WORLD_PER_MM = 1 / (0.09525f * 72);
// The eyeball's lowest edge, in world units: the face's eyes reach 48 reference pixels under
// their centre, 3 more with the outline, on a face placed 30 below the middle.
constexpr float EYE_BOTTOM = (-30 - 48 - 3) / 72.0f;

struct Finger {
  const char* where;
  float dx, dy;  // millimetres from the target; or, with `beyond`, past the reach's edge
  bool beyond;
  bool treats;
};
const Finger FINGERS[] = {
    {"on it", 0, 0, false, true},
    {"5 mm left", -5, 0, false, true},
    {"5 mm right", 5, 0, false, true},
    {"5 mm up", 0, 5, false, true},
    {"5 mm down", 0, -5, false, true},
    {"1 mm past the reach, left", -1, 0, true, false},
    {"1 mm past the reach, up", 0, 1, true, false},
};

struct Target {
  const char* tool;  // path under the screen
  const char* area;
  std::vector<const char*> neighbours;  // the step's other targets, moved away
};

class TouchTableTest : public ::testing::Test {
 public:
  std::unique_ptr<World> world;
  GameObject* screen = nullptr;

  void open(const std::string& name) {
    world = game::testing::makeGameWorld();
    world->createObject("GameManager").addComponent<game::GameManager>();
    std::vector<std::string> errors;
    auto file = world->layouts().load("screens/" + name + ".json", errors);
    ASSERT_TRUE(file) << errors.front();
    screen = world->instantiate(*file);
    world->frame(FRAME);
  }
  GameObject& find(const std::string& path) {
    GameObject* o = screen->find(path);
    EXPECT_TRUE(o) << path;
    return *o;
  }
  float fill() { return screen->getComponent<game::TreatmentView>()->progressBar->fillAmount; }

  // Every finger of the table for one target of a screen.
  void check(const std::string& layout, const Target& t) {
    for (const Finger& f : FINGERS) {
      SCOPED_TRACE(std::string(t.area) + ", " + f.where);
      open(layout);
      GameObject& tool = find(t.tool);
      for (const char* n : t.neighbours) {
        Transform& far = find(n).transform();
        far.setPosition(far.position() + Vec3{40, 0, 0});
      }
      screen->getComponent<game::TreatmentView>()->setStep(std::string(tool.tag()));
      tool.getComponent<game::ApplicatorListener>()->onBeginDrag({});  // the held pose
      const BoxCollider& own = *tool.getComponent<BoxCollider>();
      const BoxCollider& area = *find(t.area).getComponent<BoxCollider>();
      const Vec2 tip = game::workingPoint(own) - tool.transform().position().xy();
      const Vec2 centre = game::workingPoint(area);
      Vec2 aim = centre + Vec2{f.dx, f.dy} * WORLD_PER_MM;
      if (f.beyond) {
        // The reach's edge: where the two boxes stop touching.
        float toolW = 0, toolH = 0, areaW = 0, areaH = 0;
        auto extent = [](const BoxCollider& b, float& w, float& h) {
          float l = 1e9f, r = -1e9f, lo = 1e9f, hi = -1e9f;
          for (Vec2 c : b.worldCorners())
            l = std::min(l, c.x), r = std::max(r, c.x), lo = std::min(lo, c.y), hi = std::max(hi, c.y);
          w = r - l, h = hi - lo;
        };
        extent(own, toolW, toolH);
        extent(area, areaW, areaH);
        aim = centre +
              Vec2{f.dx * ((toolW + areaW) / 2 + WORLD_PER_MM), f.dy * ((toolH + areaH) / 2 + WORLD_PER_MM)};
      }
      const Vec3 at = tool.transform().position();
      tool.transform().setPosition({aim.x - tip.x, aim.y - tip.y, at.z});
      const float before = fill();
      auto* oil = screen->getComponent<game::BodySpaView>() ? screen->getComponent<game::BodySpaView>()->oil
                                                            : nullptr;
      game::testing::run(*world, 0.1f);
      const bool treated = fill() != before || (oil && oil->gameObject().transform().localScale().x == 1);
      EXPECT_EQ(treated, f.treats);
      if (treated && std::string(t.tool) == "Dark Circle Stick") {
        EXPECT_LE(game::workingPoint(own).y, EYE_BOTTOM) << "the stick's tip on the eyeball";
      }
    }
  }
};

TEST_F(TouchTableTest, TheFaceTreatment) {
  const std::vector<Target> targets{
      {"Lip Balm", "Character/Lips Area", {}},
      {"Dark Circle Stick",
       "Character/Eye Areas/Right Dark Circle",
       {"Character/Eye Areas/Left Dark Circle"}},
      {"Dark Circle Stick",
       "Character/Eye Areas/Left Dark Circle",
       {"Character/Eye Areas/Right Dark Circle"}},
      {"Wrinkle Cream", "Character/Wrinkle1", {"Character/Wrinkle2", "Character/Wrinkle3"}},
      {"Wrinkle Cream", "Character/Wrinkle2", {"Character/Wrinkle1", "Character/Wrinkle3"}},
      {"Wrinkle Cream", "Character/Wrinkle3", {"Character/Wrinkle1", "Character/Wrinkle2"}},
      {"Ice", "Character/Rash Area", {}},
  };
  for (const Target& t : targets) check("FaceTreatment", t);
}

TEST_F(TouchTableTest, TheFaceSpa) {
  std::vector<Target> targets;
  // Hairs and pimples, each alone.
  const char* hairs[] = {"Character/Hair1", "Character/Hair2", "Character/Hair3", "Character/Hair4",
                         "Character/Hair5", "Character/Hair6", "Character/Hair7", "Character/Hair8"};
  const char* pimples[] = {"Character/Pimple1", "Character/Pimple2", "Character/Pimple3", "Character/Pimple4",
                           "Character/Pimple5", "Character/Pimple6", "Character/Pimple7", "Character/Pimple8",
                           "Character/Pimple9", "Character/Pimple10"};
  auto alone = [&](const char* tool, const char* const* list, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      Target t{tool, list[i], {}};
      for (size_t j = 0; j < n; ++j)
        if (j != i) t.neighbours.push_back(list[j]);
      targets.push_back(t);
    }
  };
  alone("Tweezers", hairs, 8);
  alone("Pimple Remover", pimples, 10);
  targets.push_back({"Mask Brush", "Character/Mask Area", {}});
  targets.push_back({"Nose Strip Tool", "Character/Nose Area", {}});
  for (const Target& t : targets) check("FaceSpa", t);
}

TEST_F(TouchTableTest, TheLegSpa) {
  const std::vector<Target> targets{
      {"Razor", "Character/Areas/Right Long Hair", {"Character/Areas/Left Long Hair"}},
      {"Razor", "Character/Areas/Left Long Hair", {"Character/Areas/Right Long Hair"}},
      {"Wax", "Character/Areas/Right Wax", {"Character/Areas/Left Wax"}},
      {"Wax", "Character/Areas/Left Wax", {"Character/Areas/Right Wax"}},
      {"Strip", "Character/Areas/Right Strip", {"Character/Areas/Left Strip"}},
      {"Strip", "Character/Areas/Left Strip", {"Character/Areas/Right Strip"}},
      {"Cream", "Character/Areas/Right Cream", {"Character/Areas/Left Cream"}},
      {"Cream", "Character/Areas/Left Cream", {"Character/Areas/Right Cream"}},
  };
  for (const Target& t : targets) check("LegSpa", t);
}

TEST_F(TouchTableTest, TheBodySpa) {
  const std::vector<Target> targets{
      {"Body Mask Brush", "Character/Mask Area", {}},
      {"Towel", "Character/Mask Area", {}},
      {"Stone", "Character/Stone1", {"Character/Stone2", "Character/Stone3", "Character/Stone4"}},
      {"Stone", "Character/Stone2", {"Character/Stone1", "Character/Stone3", "Character/Stone4"}},
      {"Stone", "Character/Stone3", {"Character/Stone1", "Character/Stone2", "Character/Stone4"}},
      {"Stone", "Character/Stone4", {"Character/Stone1", "Character/Stone2", "Character/Stone3"}},
      {"Oil Bottle", "Character/Oil Area", {}},
  };
  for (const Target& t : targets) check("BodySpa", t);
}

}  // namespace
