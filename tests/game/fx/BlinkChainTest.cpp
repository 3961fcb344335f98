// The blink chains over several cycles: when each picture switches between shown and hidden.

#include "game/fx/BlinkEyeScript.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layout.h"
#include "engine/scene/World.h"
#include "engine/time/Tween.h"
#include "game/fx/ActionManager.h"
#include "game/fx/FxComponents.h"
#include "game/fx/ScaleLightScript.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Vec3;

constexpr float DT = 0.01f;

struct Switch {
  int atMs;  // after the start frame
  bool shown;
  bool operator==(const Switch&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Switch& s) {
  return os << (s.shown ? "shown@" : "hidden@") << s.atMs << "ms";
}

struct BlinkCase {
  const char* name;
  std::function<void(GameObject&)> add;
  bool startsShown;
  int runMs;
  std::vector<Switch> expected;
};

std::function<void(GameObject&)> preset(KelvoActionType type) {
  return [type](GameObject& o) { o.addComponent<ActionManager>().actionType = type; };
}

TEST(BlinkChainTest, PicturesSwitchAtTheirTimingsOverSeveralCycles) {
  registerFxComponents();
  const std::vector<BlinkCase> cases = {
      // An open eye: shut for 0.1 s every 2.1 s, first after 1.1 s.
      {"BlinkEyeOpen",
       preset(KelvoActionType::BLINKEYE),
       true,
       6000,
       {{1100, false}, {1200, true}, {3300, false}, {3400, true}, {5500, false}, {5600, true}}},
      // A hidden picture under the same preset is shown at 1.1 s and then follows the cycle.
      {"BlinkEyeStartsHidden",
       preset(KelvoActionType::BLINKEYE),
       false,
       6000,
       {{1100, true}, {3200, false}, {3300, true}, {5400, false}, {5500, true}}},
      {"Blink",
       preset(KelvoActionType::BLINK),
       true,
       1000,
       {{200, false}, {400, true}, {600, false}, {800, true}, {1000, false}}},
      // A closed eye lid: shown for 0.1 s every 2.1 s, first 0.1 s after its creation, which is a
      // frame (10 ms) before the start frame of the presets.
      {"EyeLid",
       [](GameObject& o) { o.addComponent<BlinkEyeScript>(); },
       false,
       5000,
       {{90, true}, {190, false}, {2290, true}, {2390, false}, {4490, true}, {4590, false}}},
  };
  for (const BlinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    engine::World world;
    GameObject& o = world.createObject(c.name);
    o.transform().setLocalScale(c.startsShown ? Vec3{1, 1, 1} : Vec3{0, 0, 0});
    c.add(o);
    world.frame(DT);  // the start frame: the first timer is asked for
    std::vector<Switch> seen;
    for (int ms = 10; ms <= c.runMs; ms += 10) {
      const Vec3 before = o.transform().localScale();
      world.frame(DT);
      const Vec3 now = o.transform().localScale();
      if (now == before) continue;
      EXPECT_TRUE(now == (Vec3{1, 1, 1}) || now == (Vec3{0, 0, 0})) << "at " << ms << " ms";
      seen.push_back({ms, now.x == 1.0f});
    }
    EXPECT_EQ(seen, c.expected);
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);
  }
}

// The eye lid and the light start with their object, not at their first update: switched off in a
// layout, they still blink and pulse on time.
TEST(BlinkChainTest, LidAndLightSwitchedOffInALayoutStillRun) {
  registerFxComponents();
  engine::LogCapture log;
  engine::World world;
  engine::Layouts layouts(".", nullptr);
  std::vector<std::string> errors;
  auto file = layouts.parse("screen.json", R"({"objects": [
      {"name": "Lid", "scale": [0, 0, 0], "components": [{"type": "BlinkEyeScript", "enabled": false}]},
      {"name": "Light", "components": [{"type": "ScaleLightScript", "enabled": false}]}]})",
                            errors);
  ASSERT_TRUE(file) << (errors.empty() ? "" : errors.front());
  const std::vector<GameObject*> roots = engine::buildLayout(world, *file, nullptr);
  ASSERT_EQ(roots.size(), 2u);
  GameObject& lid = *roots[0];
  GameObject& light = *roots[1];
  EXPECT_EQ(engine::tween::count(lid), 1u);
  EXPECT_EQ(engine::tween::count(light), 1u);
  for (int ms = 0; ms < 150; ms += 10) world.frame(DT);
  EXPECT_EQ(lid.transform().localScale(), (Vec3{1, 1, 1}));  // shown at 0.1 s
  for (int ms = 150; ms < 1000; ms += 10) world.frame(DT);
  EXPECT_NEAR(light.transform().localScale().x, 0.99f, 1e-4f);  // the pulse's far end at 1 s
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace game
