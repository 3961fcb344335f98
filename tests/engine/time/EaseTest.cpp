/*
 * Tests the easing functions and the parsing of their names. Some tests walk the whole EaseType
 * range by number, so a newly added curve is checked for its ends without further work, while
 * names, families and rising curves come from tables that must be extended by hand. Exact values
 * are checked at the ends and at a few midpoints; in between, the curves are held to symmetry and
 * shape rather than to their formulas.
 */
#include "engine/time/Ease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>

namespace engine {
namespace {

// Holds only as long as the enum values run from 0 to EASE_TYPE_COUNT - 1 without gaps.
EaseType typeAt(int i) { return static_cast<EaseType>(i); }

TEST(EaseTest, EveryNameParsesToItsOwnCurve) {
  const char* const names[] = {"linear",         "easeInQuad",     "easeOutQuad",      "easeInOutQuad",
                               "easeInCubic",    "easeOutCubic",   "easeInOutCubic",   "easeInQuart",
                               "easeOutQuart",   "easeInOutQuart", "easeInQuint",      "easeOutQuint",
                               "easeInOutQuint", "easeInSine",     "easeOutSine",      "easeInOutSine",
                               "easeInExpo",     "easeOutExpo",    "easeInOutExpo",    "easeInCirc",
                               "easeOutCirc",    "easeInOutCirc",  "easeInBack",       "easeOutBack",
                               "easeInOutBack",  "easeInBounce",   "easeOutBounce",    "easeInOutBounce",
                               "easeInElastic",  "easeOutElastic", "easeInOutElastic", "spring",
                               "punch"};
  std::set<EaseType> seen;
  for (const char* name : names) {
    auto parsed = parseEase(name);
    ASSERT_TRUE(parsed) << name;
    // The round trip is exact, so easeName must give back this very spelling, capitals included.
    EXPECT_EQ(easeName(*parsed), name);
    seen.insert(*parsed);
  }
  // Fails when two names parse to the same curve, and also when a curve is added to the enum but
  // not to the table above.
  EXPECT_EQ(seen.size(), static_cast<size_t>(EASE_TYPE_COUNT));
  // Case does not matter in parsing, but the name must be complete: one missing letter is refused.
  EXPECT_EQ(parseEase("EASEINOUTSINE"), EaseType::EaseInOutSine);
  EXPECT_FALSE(parseEase("easeInOutSin"));
  EXPECT_FALSE(parseEase(""));

  EXPECT_EQ(parseLoop("none"), LoopType::None);
  EXPECT_EQ(parseLoop("loop"), LoopType::Loop);
  EXPECT_EQ(parseLoop("pingPong"), LoopType::PingPong);
  EXPECT_FALSE(parseLoop("bounce"));
}

TEST(EaseTest, EndsAndKnownMidpoints) {
  for (int i = 0; i < EASE_TYPE_COUNT; ++i) {
    const EaseType type = typeAt(i);
    // The ends are compared exactly, so an animation lands on its target without a leftover
    // fraction. Punch is the exception at 1: it returns to where it began.
    EXPECT_EQ(ease(type, 0), 0.0f) << easeName(type);
    EXPECT_EQ(ease(type, 1), type == EaseType::Punch ? 0.0f : 1.0f) << easeName(type);
    // Close to the ends the curves must already be close to their end values (no jump at the clamp).
    EXPECT_NEAR(ease(type, 1e-6f), 0.0f, 0.01f) << easeName(type);
    EXPECT_NEAR(ease(type, 1 - 1e-6f), type == EaseType::Punch ? 0.0f : 1.0f, 0.01f) << easeName(type);
  }
  // The quadratic gives 0.5 * 0.5 = 0.25 and its mirror 1 - 0.25 = 0.75; the cubic gives 0.125.
  // The bounce value is 49 / 64.
  const std::pair<EaseType, float> halfway[] = {
      {EaseType::Linear, 0.5f},        {EaseType::EaseInQuad, 0.25f},   {EaseType::EaseOutQuad, 0.75f},
      {EaseType::EaseInOutSine, 0.5f}, {EaseType::EaseInCubic, 0.125f}, {EaseType::EaseOutBounce, 0.765625f}};
  for (auto [type, expected] : halfway) EXPECT_NEAR(ease(type, 0.5f), expected, 1e-6f) << easeName(type);
}

// Each family's three curves are one shape: out is in mirrored, in-out is in squeezed into the
// first half and mirrored into the second. A sign or constant slip in one formula breaks this.
TEST(EaseTest, FamiliesAreMirrorImages) {
  struct Family {
    EaseType in, out, inOut;
    bool inOutIsSqueezedIn;  // back and elastic use their own constants for the in-out curve
  };
  const Family families[] = {
      {EaseType::EaseInQuad, EaseType::EaseOutQuad, EaseType::EaseInOutQuad, true},
      {EaseType::EaseInCubic, EaseType::EaseOutCubic, EaseType::EaseInOutCubic, true},
      {EaseType::EaseInQuart, EaseType::EaseOutQuart, EaseType::EaseInOutQuart, true},
      {EaseType::EaseInQuint, EaseType::EaseOutQuint, EaseType::EaseInOutQuint, true},
      {EaseType::EaseInSine, EaseType::EaseOutSine, EaseType::EaseInOutSine, true},
      {EaseType::EaseInExpo, EaseType::EaseOutExpo, EaseType::EaseInOutExpo, true},
      {EaseType::EaseInCirc, EaseType::EaseOutCirc, EaseType::EaseInOutCirc, true},
      {EaseType::EaseInBack, EaseType::EaseOutBack, EaseType::EaseInOutBack, false},
      {EaseType::EaseInBounce, EaseType::EaseOutBounce, EaseType::EaseInOutBounce, true},
      {EaseType::EaseInElastic, EaseType::EaseOutElastic, EaseType::EaseInOutElastic, false},
  };
  for (const Family& f : families) {
    // t runs from 0.02 to 0.98; the ends have their own test.
    for (int step = 1; step < 50; ++step) {
      const float t = step / 50.0f;
      // For the quadratic at t = 0.2: in at 0.8 is 0.64, so out must be 1 - 0.64 = 0.36.
      EXPECT_NEAR(ease(f.out, t), 1 - ease(f.in, 1 - t), 2e-5f) << easeName(f.out) << " at " << t;
      // The in-out curve is symmetric about its middle: the values at 0.2 and 0.8 add up to 1, and
      // at 0.5 it must be one half.
      EXPECT_NEAR(ease(f.inOut, t), 1 - ease(f.inOut, 1 - t), 2e-5f) << easeName(f.inOut) << " at " << t;
      // Past one half, 2 * t would leave the range of the in curve; the symmetry check above
      // covers that half. For the quadratic at t = 0.2: 0.4 * 0.4 / 2 = 0.08.
      if (f.inOutIsSqueezedIn && t < 0.5f) {
        EXPECT_NEAR(ease(f.inOut, t), ease(f.in, 2 * t) / 2, 2e-5f) << easeName(f.inOut) << " at " << t;
      }
    }
  }
}

TEST(EaseTest, ShapesRiseOvershootAndWobbleWhereTheyShould) {
  // Back, bounce, elastic, spring and punch are left out, because those curves turn around on
  // their way.
  const EaseType rising[] = {
      EaseType::Linear,         EaseType::EaseInQuad,     EaseType::EaseOutQuad,    EaseType::EaseInOutQuad,
      EaseType::EaseInCubic,    EaseType::EaseOutCubic,   EaseType::EaseInOutCubic, EaseType::EaseInQuart,
      EaseType::EaseOutQuart,   EaseType::EaseInOutQuart, EaseType::EaseInQuint,    EaseType::EaseOutQuint,
      EaseType::EaseInOutQuint, EaseType::EaseInSine,     EaseType::EaseOutSine,    EaseType::EaseInOutSine,
      EaseType::EaseInExpo,     EaseType::EaseOutExpo,    EaseType::EaseInOutExpo,  EaseType::EaseInCirc,
      EaseType::EaseOutCirc,    EaseType::EaseInOutCirc};
  for (EaseType type : rising) {
    float last = 0;
    for (int step = 1; step <= 200; ++step) {
      const float v = ease(type, step / 200.0f);
      // Equal neighbours are allowed, since a curve may be flat to float precision near its ends.
      // Starting last at 0 also rules out negative values. The assert stops at the first fall
      // instead of reporting each later step.
      ASSERT_GE(v, last) << easeName(type) << " falls at step " << step;
      ASSERT_LE(v, 1.0f) << easeName(type);
      last = v;
    }
  }
  EXPECT_LT(ease(EaseType::EaseInBack, 0.2f), 0.0f);   // pulls back before going
  EXPECT_GT(ease(EaseType::EaseOutBack, 0.8f), 1.0f);  // goes past, then settles
  EXPECT_GT(ease(EaseType::EaseOutElastic, 0.15f), 1.0f);
  // Only the height of the peak matters, so the curve is sampled in steps of 0.01 and the largest
  // value kept, wherever it lies.
  float springPeak = 0;
  for (int step = 1; step < 100; ++step)
    springPeak = std::max(springPeak, ease(EaseType::Spring, step / 100.0f));
  EXPECT_GT(springPeak, 1.0f);
  // Punch: out to about the full amount at once, back through zero, dying away.
  EXPECT_NEAR(ease(EaseType::Punch, 1 / 12.0f), 1.0f, 0.05f);
  EXPECT_LT(ease(EaseType::Punch, 0.25f), 0.0f);
  // Near the end the swing is below 5 percent, so the return to 0 does not show as a jump.
  EXPECT_LT(std::abs(ease(EaseType::Punch, 0.9f)), 0.05f);
}

}  // namespace
}  // namespace engine
