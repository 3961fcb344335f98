// Tap instead of drag, on the real face treatment screen through the engine's pointer dispatch:
// a tap picks the current tool up, later presses bring it to the spot and work it while held and
// for a moment after a tap, and the tray, a button or the step's end put it back. A drag keeps
// working as before, and a carried tool that is dragged stays carried where it is dropped.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layout.h"
#include "engine/ui/Ui.h"
#include "game/GameTestWorld.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameManager.h"
#include "game/tools/ApplicatorListener.h"
#include "game/tools/TargetPick.h"
#include "game/treatments/FaceTreatmentView.h"

using namespace engine;
using game::ApplicatorListener;
using game::testing::FRAME;

namespace {

class TapToUseTest : public ::testing::Test {
 public:
  LogCapture log;
  std::unique_ptr<World> world = game::testing::makeGameWorld();
  GameObject* screen = nullptr;
  game::FaceTreatmentView* view = nullptr;
  GameObject* balm = nullptr;
  ApplicatorListener* tool = nullptr;
  Vec3 slot;

  TapToUseTest() {
    world->createObject("GameManager").addComponent<game::GameManager>();
    std::vector<std::string> errors;
    auto file = world->layouts().load("screens/FaceTreatment.json", errors);
    EXPECT_TRUE(file) << errors.front();
    screen = world->instantiate(*file);
    world->frame(FRAME);
    view = screen->getComponent<game::FaceTreatmentView>();
    balm = screen->find("Lip Balm");
    tool = balm->getComponent<ApplicatorListener>();
    slot = balm->transform().position();
  }

  Vec2 screenOf(Vec3 p) const {
    const Vec3 s = world->mainCameraView().worldToScreen(p);
    return {s.x, s.y};
  }
  Vec2 screenOf(const GameObject& o) const { return screenOf(o.transform().position()); }
  // Where the finger stands for the balm's working point to land on the lips' middle.
  Vec2 onTheLips() const {
    const Vec3 lips = screen->find("Character/Lips Area")->transform().position();
    const Vec2 wp = game::workingPoint(*balm->getComponent<BoxCollider>());
    const Vec3 at = balm->transform().position();
    return screenOf(Vec3{lips.x - (wp.x - at.x), lips.y - (wp.y - at.y), at.z});
  }
  void frames(float seconds) {
    for (float t = 0; t < seconds; t += FRAME) world->frame(FRAME);
  }
  void press(Vec2 p) {
    world->input().pushPointerDown(p);
    world->frame(FRAME);
  }
  void release(Vec2 p) {
    world->input().pushPointerUp(p);
    world->frame(FRAME);
  }
  void tap(Vec2 p) {
    press(p);
    release(p);
  }
  void drag(Vec2 from, Vec2 to) {
    press(from);
    for (int i = 1; i <= 6; ++i) {
      world->input().pushPointerMove(from + (to - from) * (float(i) / 6));
      world->frame(FRAME);
    }
    frames(0.3f);
    release(to);
  }
  static const GameObject* buttonIn(const GameObject& o) {
    if (o.getComponent<Button>()) return &o;
    for (const GameObject* c : o.children())
      if (const GameObject* b = buttonIn(*c)) return b;
    return nullptr;
  }
  float healed() const { return view->normalLips->color.a; }
  // In its slot, give or take the tray's wiggle (a quarter of a unit each way).
  bool inSlot() const { return (balm->transform().position() - slot).sqrMagnitude() < 0.4f * 0.4f; }
};

TEST_F(TapToUseTest, ATapPicksTheCurrentToolUpAndEachLaterTapWorksTheSpotItBringsItTo) {
  tap(screenOf(*balm));
  ASSERT_TRUE(tool->carried());
  EXPECT_TRUE(inSlot()) << "picked up, it waits in its slot for the next tap";
  EXPECT_EQ(balm->getComponent<Image>()->color.a, ApplicatorListener::HELD_OPACITY)
      << "see-through in the hand";

  const Vec2 lips = onTheLips();
  tap(lips);
  EXPECT_FALSE(inSlot());
  frames(1.0f);
  const float afterOne = healed();
  // About the tap's work: 0.4 s after the finger lifted, a call per physics step of 0.02 s.
  EXPECT_GT(afterOne, 0.15f);
  EXPECT_LT(afterOne, 0.3f);
  frames(1.0f);
  EXPECT_EQ(healed(), afterOne) << "resting between taps it works nothing";
  EXPECT_TRUE(tool->carried());

  tap(lips);
  frames(1.0f);
  EXPECT_GT(healed(), afterOne + 0.15f) << "each tap works again";

  // A press held still goes on working for as long as it is held.
  const float beforeHold = healed();
  press(lips);
  frames(1.0f);
  EXPECT_GT(healed(), beforeHold + 0.45f);
  release(lips);
  for (const LogLine& l : log.lines())
    if (l.level == LogLevel::Error) ADD_FAILURE() << l.text;
}

TEST_F(TapToUseTest, TheTrayAButtonAndTheStepsEndPutTheCarriedToolBack) {
  struct Case {
    const char* name;
    std::function<void(TapToUseTest&)> then;
    bool back;
  };
  const std::vector<Case> cases{
      {"a tap on its own slot", [](TapToUseTest& t) { t.tap(t.screenOf(t.slot)); }, true},
      {"a tap on another tool of the tray",
       [](TapToUseTest& t) { t.tap(t.screenOf(*t.screen->find("Ice"))); }, true},
      {"its step done under the finger, at the release",
       [](TapToUseTest& t) {
         t.view->normalLips->color.a = 0.995f;
         t.view->dryLips->color.a = 0.005f;
         t.tap(t.onTheLips());
         t.frames(0.2f);
       },
       true},
      {"a tap elsewhere on the face",
       [](TapToUseTest& t) {
         t.tap(t.screenOf(Vec3{-2, 2, 0}));
       },
       false},
      // Last: the panel it opens stays.
      {"a tap on the settings button",
       [](TapToUseTest& t) {
         const GameObject* button = t.buttonIn(*t.screen->find("Settings"));
         ASSERT_TRUE(button);
         t.tap(t.screenOf(*button));
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tap(screenOf(*balm));
    ASSERT_TRUE(tool->carried());
    tap(onTheLips());
    frames(0.6f);
    c.then(*this);
    frames(0.1f);
    EXPECT_EQ(!tool->carried(), c.back);
    EXPECT_EQ(inSlot(), c.back);
    if (c.back) {
      EXPECT_EQ(balm->getComponent<Image>()->color.a, 1.0f) << "opaque again in the tray";
    }
    // Afresh for the next case.
    if (tool->carried()) tap(screenOf(slot));
    view->setStep(std::string(game::Utils::FACE_TREATMENT_LIPBAM));
    view->normalLips->color.a = 0;
    view->dryLips->color.a = 1;
    frames(0.5f);
  }
}

TEST_F(TapToUseTest, OutOfTurnNothingIsPickedUpAndADragStillWorksAsBefore) {
  // The ice before its turn: shaken, not picked up.
  GameObject& ice = *screen->find("Ice");
  tap(screenOf(ice));
  EXPECT_FALSE(ice.getComponent<ApplicatorListener>()->carried());

  // Dragged from the tray onto the lips and let go: back in the slot, not carried.
  drag(screenOf(*balm), onTheLips());
  EXPECT_FALSE(tool->carried());
  EXPECT_TRUE(inSlot());
  EXPECT_GT(healed(), 0);

  // Carried, then dragged somewhere else: it stays carried where it was dropped.
  tap(screenOf(*balm));
  tap(onTheLips());
  const Vec2 elsewhere = onTheLips() + Vec2{60, 80};
  drag(onTheLips(), elsewhere);
  EXPECT_TRUE(tool->carried());
  EXPECT_FALSE(inSlot());
  const Vec2 dropped = screenOf(balm->transform().position());
  EXPECT_NEAR(dropped.x, elsewhere.x, 0.5f) << "under the finger where the drag ended";
  EXPECT_NEAR(dropped.y, elsewhere.y, 0.5f);
}

}  // namespace
