// Switching off one tween of an object: the first found, the others run on.

#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Tween.h"

using namespace engine;

// The rotation is asked for before the scale, so it counts as the first found and is the one to
// go.
TEST(TweenStopFirstTest, StopsTheOldestTweenOfTheObjectOnlyAndLeavesItsValue) {
  World world;
  GameObject& a = world.createObject("a");
  GameObject& b = world.createObject("b", &a);
  tween::rotateBy(a, {{"amount", Vec3{0, 0, 1}}, {"time", 1.0f}, {"easetype", "linear"}});
  tween::scaleTo(a, {{"scale", Vec3{2, 2, 1}}, {"time", 1.0f}, {"easetype", "linear"}});
  tween::scaleTo(b, {{"scale", Vec3{3, 3, 1}}, {"time", 1.0f}});
  tween::pause(a);  // a paused tween is still found
  for (int i = 0; i < 2; ++i) world.frame(0.25f);
  tween::resume(a);
  world.frame(0.25f);
  const float angle = a.transform().localEulerAngles().z;
  // Guards the equality below: a rotation that never ran would also stand still after the stop.
  ASSERT_NE(angle, 0);

  EXPECT_TRUE(tween::stopFirst(a));
  EXPECT_EQ(tween::count(a), 1u);
  EXPECT_EQ(tween::count(b), 1u) << "a child's tweens are not the object's";
  world.frame(0.25f);
  EXPECT_EQ(a.transform().localEulerAngles().z, angle) << "the rotation stopped where it was";
  // The scale is the tween left in the count of 1, and growing past 1 shows it is really running.
  EXPECT_GT(a.transform().localScale().x, 1) << "the scale runs on";

  EXPECT_TRUE(tween::stopFirst(a));
  EXPECT_EQ(tween::count(a), 0u);
  // With no tween left there is nothing to stop, and the result says so.
  EXPECT_FALSE(tween::stopFirst(a));
}
