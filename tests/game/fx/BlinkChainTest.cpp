// The blink chains over several cycles: when each picture switches between shown and hidden.

#include "game/fx/BlinkEyeScript.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "game/fx/ActionManager.h"
#include "game/fx/FxComponents.h"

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
      {"BlinkEyeOpen", preset(KelvoActionType::BLINKEYE), true, 6000,
       {{1100, false}, {1200, true}, {3300, false}, {3400, true}, {5500, false}, {5600, true}}},
      // A hidden picture under the same preset is shown at 1.1 s and then follows the cycle.
      {"BlinkEyeStartsHidden", preset(KelvoActionType::BLINKEYE), false, 6000,
       {{1100, true}, {3200, false}, {3300, true}, {5400, false}, {5500, true}}},
      {"Blink", preset(KelvoActionType::BLINK), true, 1000,
       {{200, false}, {400, true}, {600, false}, {800, true}, {1000, false}}},
      // A closed eye lid: shown for 0.1 s every 2.1 s, first after 0.1 s.
      {"EyeLid", [](GameObject& o) { o.addComponent<BlinkEyeScript>(); }, false, 5000,
       {{100, true}, {200, false}, {2300, true}, {2400, false}, {4500, true}, {4600, false}}},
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

}  // namespace
}  // namespace game
