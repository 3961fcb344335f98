// The time of day with its fraction of a second: the real clock, the game's virtual clock, and
// the world's stand-in, which follows the world's own time.

#include <gtest/gtest.h>

#include "engine/base/Services.h"
#include "engine/scene/World.h"

using namespace engine;

TEST(TimeOfDayTest, SecondsOfDayAndBackWrapIntoOneDay) {
  struct Case {
    double seconds;
    TimeOfDay expected;
  };
  const Case cases[] = {
      {0, {0, 0, 0, 0}},          {36600.25, {10, 10, 0, 0.25}}, {86399.5, {23, 59, 59, 0.5}},
      {86400 + 61, {0, 1, 1, 0}},  // past midnight: the next day
      {-1, {23, 59, 59, 0}},       // before midnight
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    const TimeOfDay t = TimeOfDay::fromSeconds(c.seconds);
    EXPECT_EQ(t.hour, c.expected.hour);
    EXPECT_EQ(t.minute, c.expected.minute);
    EXPECT_EQ(t.second, c.expected.second);
    EXPECT_NEAR(t.fraction, c.expected.fraction, 1e-9);
    EXPECT_GE(t.fraction, 0);
    EXPECT_LT(t.fraction, 1);
  }
  EXPECT_DOUBLE_EQ((TimeOfDay{1, 2, 3, 0.5}).secondsOfDay(), 3723.5);
}

TEST(TimeOfDayTest, TheSystemClockGivesAFractionThatMoves) {
  SystemTimeOfDay clock;
  const TimeOfDay a = clock.now();
  EXPECT_GE(a.fraction, 0);
  EXPECT_LT(a.fraction, 1);
  TimeOfDay b = a;
  for (int i = 0; i < 1000000 && b.secondsOfDay() == a.secondsOfDay(); ++i) b = clock.now();
  EXPECT_NE(b.secondsOfDay(), a.secondsOfDay()) << "finer than whole seconds";
}

TEST(TimeOfDayTest, TheWorldsStandInIsTheVirtualClockOnTheWorldsTime) {
  World world;
  const TimeOfDaySource& clock = *world.services().timeOfDay;
  EXPECT_DOUBLE_EQ(clock.now().secondsOfDay(), VirtualTimeOfDay::DEFAULT_START.secondsOfDay());
  for (int i = 0; i < 45; ++i) world.frame(1.0f / 60.0f);
  EXPECT_NEAR(clock.now().secondsOfDay(), VirtualTimeOfDay::DEFAULT_START.secondsOfDay() + 0.75, 1e-4);
  EXPECT_NEAR(clock.now().fraction, 0.75, 1e-4);
}
