// A preset switched off mid-animation and put to rest undoes whatever it moved, per kind.

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/time/Tween.h"
#include "game/GameTestWorld.h"
#include "game/fx/ActionManager.h"

using namespace engine;
using game::ActionManager;
using game::KelvoActionType;
using game::testing::run;

// Each case gives a picture a place and tilt of its own, lets one preset animate it until
// something has changed, then disables the preset and calls rest(). Position, angles and scale
// must equal their starting values at once and still do so half a second later, which shows that
// no tween is left running. The second test covers the opposite start: a preset disabled before
// its first frame has recorded nothing to go back to.
TEST(ActionManagerRestTest, EveryPresetKindIsUndoneMidAnimation) {
  struct Case {
    KelvoActionType kind;
    float after;  // seconds into the animation, where it has moved the picture
  };
  // The times for the blinks fall inside a changed phase. BLINK hides at 0.2 s and shows again at
  // 0.4 s, so 0.3 s finds it hidden; BLINKEYE is shut from 1.1 s to 1.2 s, so 1.15 s finds it
  // shut.
  const Case cases[] = {{KelvoActionType::SCALE, 0.2f},     {KelvoActionType::ROTATE, 0.3f},
                        {KelvoActionType::ROTATE360, 0.3f}, {KelvoActionType::ROTATE360FLIPY, 0.3f},
                        {KelvoActionType::SHAKE, 0.3f},     {KelvoActionType::PUNCH, 0.3f},
                        {KelvoActionType::BLINK, 0.3f},     {KelvoActionType::BLINKEYE, 1.15f}};
  // Neither value is zero, so a rest() that merely reset the transform to its defaults would fail.
  const Vec3 place{1.5f, -2, 0}, tilt{0, 0, 10};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    auto world = game::testing::makeGameWorld();
    GameObject& picture = world->createObject("Picture");
    picture.transform().setLocalPosition(place);
    picture.transform().setLocalEulerAngles(tilt);
    auto& preset = picture.addComponent<ActionManager>();
    preset.actionType = c.kind;
    run(*world, c.after);
    const Transform& t = picture.transform();
    ASSERT_TRUE(t.localPosition() != place || t.localEulerAngles() != tilt ||
                t.localScale() != (Vec3{1, 1, 1}))
        << "the preset has moved nothing to undo";

    // Disabling alone does not end a running tween, so the undoing is left to rest().
    preset.setEnabled(false);
    preset.rest();
    EXPECT_EQ(t.localPosition(), place);
    EXPECT_EQ(t.localEulerAngles(), tilt);
    EXPECT_EQ(t.localScale(), (Vec3{1, 1, 1}));
    run(*world, 0.5f);
    EXPECT_EQ(t.localPosition(), place) << "and it stays at rest";
    EXPECT_EQ(t.localEulerAngles(), tilt);
    EXPECT_EQ(t.localScale(), (Vec3{1, 1, 1}));
  }
}

TEST(ActionManagerRestTest, APresetThatNeverStartedOnlyGetsItsScaleBack) {
  auto world = game::testing::makeGameWorld();
  GameObject& picture = world->createObject("Picture");
  auto& preset = picture.addComponent<ActionManager>();
  preset.setEnabled(false);
  world->frame(game::testing::FRAME);
  picture.transform().setLocalPosition({3, 3, 0});  // moved by the screen, not by the preset
  picture.transform().setLocalScale({0.5f, 0.5f, 1});
  preset.rest();
  EXPECT_EQ(picture.transform().localPosition(), (Vec3{3, 3, 0}));
  EXPECT_EQ(picture.transform().localScale(), (Vec3{1, 1, 1}));
}
