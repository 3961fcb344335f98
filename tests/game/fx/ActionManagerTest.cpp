// Idle presets: each actionType plays its own tween; a preset left disabled by the layout starts
// on its first enable only; pausing, resuming and stopping under a root reach every descendant.

#include "game/fx/ActionManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layout.h"
#include "engine/scene/World.h"
#include "engine/time/Ease.h"
#include "engine/time/Tween.h"
#include "game/fx/FxComponents.h"
#include "game/fx/ScaleLightScript.h"

namespace game {
namespace {

using engine::EaseType;
using engine::GameObject;
using engine::Vec3;

constexpr float DT = 0.005f;  // every probe time below is a whole number of frames

Vec3 lerpEased(Vec3 from, Vec3 to, EaseType type, float s) {
  return engine::lerp(from, to, engine::ease(type, s));
}

struct Probe {
  float time;  // seconds after the start frame
  Vec3 expected;
  float tolerance = 0;
  bool mustHaveMoved = false;  // also differ from `expected` (random motion within a bound)
};

struct PresetCase {
  const char* name;
  std::function<void(GameObject&)> add;
  Vec3 (*read)(const GameObject&);
  size_t tweens;
  std::vector<Probe> probes;
};

Vec3 scaleOf(const GameObject& o) { return o.transform().localScale(); }
Vec3 eulerOf(const GameObject& o) { return o.transform().localEulerAngles(); }
Vec3 positionOf(const GameObject& o) { return o.transform().position(); }

std::function<void(GameObject&)> preset(int type) {
  return [type](GameObject& o) {
    o.addComponent<ActionManager>().actionType = static_cast<KelvoActionType>(type);
  };
}

const Vec3 ONE{1, 1, 1};
const Vec3 REST{3, 4, 0};  // where the position presets start

std::vector<PresetCase> presetCases() {
  const Vec3 pulse{1.3f, 1.3f, 0}, light{0.99f, 0.99f, 0};
  const Vec3 tilt{0, 0, -36}, spinZ{0, 0, -360}, spinY{0, -360, 0};
  const Vec3 punch{0.25f, 0.25f, 0};
  const Vec3 punchAt25 = REST + punch * engine::ease(EaseType::Punch, 0.25f);
  // clang-format off
  return {
      {"DefaultIsScale", [](GameObject& o) { o.addComponent<ActionManager>(); }, scaleOf, 1,
       {{0.125f, lerpEased(ONE, pulse, EaseType::EaseInOutSine, 0.25f), 1e-5f}, {0.5f, pulse}}},
      {"Scale", preset(0), scaleOf, 1,
       {{0.125f, lerpEased(ONE, pulse, EaseType::EaseInOutSine, 0.25f), 1e-5f},
        {0.5f, pulse},
        {0.625f, lerpEased(ONE, pulse, EaseType::EaseInOutSine, 0.75f), 1e-5f},  // ping-pong back
        {1.0f, ONE}}},
      {"Rotate", preset(1), eulerOf, 1,
       {{0.15f, lerpEased({}, tilt, EaseType::EaseInOutQuad, 0.25f), 1e-3f},
        {0.6f, tilt},
        {0.75f, lerpEased({}, tilt, EaseType::EaseInOutQuad, 0.75f), 1e-3f}}},
      {"Rotate360", preset(3), eulerOf, 1,
       {{0.2f, {0, 0, -90}, 1e-3f}, {0.8f, spinZ}, {1.0f, {0, 0, -90}, 1e-3f}}},  // loops from the start again
      {"Rotate360FlipY", preset(4), eulerOf, 1,
       {{0.2f, {0, -90, 0}, 1e-3f}, {0.8f, spinY}, {1.0f, {0, -90, 0}, 1e-3f}}},
      {"Shake", preset(5), positionOf, 1,
       {{0.5f, REST, 1.0f + 1e-4f, true}, {1.0f, REST}, {1.5f, REST, 1.0f + 1e-4f, true}}},
      {"Punch", preset(6), positionOf, 1, {{0.25f, punchAt25, 1e-5f}, {1.0f, REST}, {1.25f, punchAt25, 1e-5f}}},
      // The blink presets are timers: nothing moves until they fire.
      {"BlinkEyeWaits", preset(2), scaleOf, 1, {{1.0f, ONE}}},
      {"BlinkWaits", preset(7), scaleOf, 1, {{0.15f, ONE}}},
      {"OutOfRangeHigh", preset(8), scaleOf, 0, {{1.0f, ONE}}},
      {"OutOfRangeLow", preset(-1), scaleOf, 0, {{1.0f, ONE}}},
      // The light pulses from its creation, a frame before the presets start: its probes come a
      // frame before its timings.
      {"ScaleLightPulse", [](GameObject& o) { o.addComponent<ScaleLightScript>(); }, scaleOf, 1,
       {{0.25f - DT, lerpEased(ONE, light, EaseType::EaseInOutSine, 0.25f), 1e-6f},
        {1.0f - DT, light},
        {1.25f - DT, lerpEased(ONE, light, EaseType::EaseInOutSine, 0.75f), 1e-6f}}},
  };
  // clang-format on
}

bool near(Vec3 a, Vec3 b, float tol) {
  return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol && std::fabs(a.z - b.z) <= tol;
}

std::string str(Vec3 v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

class ActionManagerTest : public testing::Test {
 protected:
  ActionManagerTest() { registerFxComponents(); }
  void run(int frames, float dt = DT) {
    for (int i = 0; i < frames; ++i) world.frame(dt);
  }

  engine::LogCapture log;
  engine::World world;
};

TEST_F(ActionManagerTest, EachPresetPlaysItsTween) {
  for (const PresetCase& c : presetCases()) {
    SCOPED_TRACE(c.name);
    GameObject& o = world.createObject(c.name);
    o.transform().setPosition(REST);
    c.add(o);
    run(1);  // start() runs and asks for the tween
    EXPECT_EQ(engine::tween::count(o), c.tweens);
    int done = 0;
    for (const Probe& p : c.probes) {
      const int due = static_cast<int>(std::lround(p.time / DT));
      run(due - done);
      done = due;
      const Vec3 got = c.read(o);
      EXPECT_TRUE(near(got, p.expected, p.tolerance))
          << "at " << p.time << " s: " << str(got) << ", expected " << str(p.expected) << " +- "
          << p.tolerance;
      if (p.mustHaveMoved) {
        EXPECT_NE(got, p.expected) << "at " << p.time << " s";
      }
    }
    world.destroy(o);
    run(1);
  }
  EXPECT_EQ(log.count(engine::LogLevel::Warning) + log.count(engine::LogLevel::Error), 0u);
}

// Blinks every 0.2 s (20 frames of 0.01 s) once running; the frame numbers below count the
// world's frames from the one that enables it.
constexpr const char* DISABLED_BLINK = R"({"objects": [
  {"name": "Rash", "components": [{"type": "ActionManager", "enabled": false, "actionType": "BLINK"}]}
]})";

TEST_F(ActionManagerTest, DisabledInLayoutStartsOnFirstEnableOnlyAndKeepsRunningWhenDisabled) {
  engine::Layouts layouts{"", nullptr};
  std::vector<std::string> errors;
  auto file = layouts.parse("rash.json", DISABLED_BLINK, errors);
  ASSERT_TRUE(file) << errors.front();
  GameObject* rash = world.instantiate(*file);
  ASSERT_TRUE(rash);
  auto* preset = rash->getComponent<ActionManager>();
  ASSERT_TRUE(preset);
  EXPECT_EQ(preset->actionType, KelvoActionType::BLINK);

  run(100, 0.01f);
  EXPECT_EQ(engine::tween::count(*rash), 0u);
  EXPECT_EQ(rash->transform().localScale(), ONE);

  // Record the frames (counted from the enabling one) at which the picture switches.
  std::vector<int> switches;
  int frame = 0;
  auto step = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      const float before = rash->transform().localScale().x;
      world.frame(0.01f);
      ++frame;
      if (rash->transform().localScale().x != before) switches.push_back(frame);
    }
  };
  preset->setEnabled(true);
  step(30);  // switches at 21 (the start frame, then 20 frames of timer)
  preset->setEnabled(false);
  step(20);  // keeps blinking: 41
  preset->setEnabled(true);
  step(31);  // no second start, so no new phase: 61, 81 rather than 71
  EXPECT_EQ(switches, (std::vector<int>{21, 41, 61, 81}));
  EXPECT_EQ(engine::tween::count(*rash), 1u);
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);
}

TEST_F(ActionManagerTest, PauseResumeAndStopReachEveryDescendantAndNothingElse) {
  GameObject& root = world.createObject("Screen");
  GameObject& child = world.createObject("Sun", &root);
  GameObject& grandchild = world.createObject("Ray", &child);
  GameObject& outside = world.createObject("Cloud");
  root.addComponent<ActionManager>().actionType = KelvoActionType::SCALE;
  child.addComponent<ActionManager>().actionType = KelvoActionType::ROTATE360;
  grandchild.addComponent<ActionManager>().actionType = KelvoActionType::ROTATE360FLIPY;
  outside.addComponent<ActionManager>().actionType = KelvoActionType::ROTATE360;
  const std::vector<GameObject*> under{&root, &child, &grandchild};
  auto snapshot = [&] {
    std::vector<Vec3> v;
    for (GameObject* o : {&root, &child, &grandchild, &outside})
      v.push_back(o->transform().localScale() + o->transform().localEulerAngles());
    return v;
  };
  run(11);  // start frame and 10 steps

  ActionManager::pauseAllInScene(root);
  const auto paused = snapshot();
  run(10);
  const auto later = snapshot();
  for (size_t i = 0; i < under.size(); ++i) EXPECT_EQ(later[i], paused[i]) << under[i]->name();
  EXPECT_NE(later[3], paused[3]) << "outside the root keeps turning";

  ActionManager::resumeAllInScene(root);
  run(10);
  const auto resumed = snapshot();
  for (size_t i = 0; i < under.size(); ++i) EXPECT_NE(resumed[i], later[i]) << under[i]->name();

  ActionManager::stopAllInScene(root);
  for (GameObject* o : under) EXPECT_EQ(engine::tween::count(*o), 0u) << o->name();
  EXPECT_EQ(engine::tween::count(outside), 1u);
  const auto stopped = snapshot();
  run(10);
  const auto afterStop = snapshot();
  for (size_t i = 0; i < under.size(); ++i) EXPECT_EQ(afterStop[i], stopped[i]) << under[i]->name();
}

TEST_F(ActionManagerTest, StoppingABlinkingEyeLeavesItWhereTheLastBlinkPutIt) {
  GameObject& eye = world.createObject("Eye");
  eye.addComponent<ActionManager>().actionType = KelvoActionType::BLINKEYE;
  run(1 + 115, 0.01f);  // shut at 1.1 s, open again at 1.2 s: now in the shut 0.1 s
  ASSERT_EQ(eye.transform().localScale(), (Vec3{0, 0, 0}));
  ActionManager::stopAllInScene(eye);
  run(500, 0.01f);
  EXPECT_EQ(eye.transform().localScale(), (Vec3{0, 0, 0}));
  EXPECT_EQ(engine::tween::count(eye), 0u);
}

}  // namespace
}  // namespace game
