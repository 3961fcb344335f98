/*
 * Checks the seeded generator: equal seeds repeat a sequence, integer draws include the minimum
 * but not the maximum, and wide ranges stay even. Each generator has a fixed seed, so a run draws
 * the same numbers every time and the statistical bounds cannot fail by chance from one run to the
 * next.
 */
#include "engine/base/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <set>
#include <vector>

namespace engine {
namespace {

TEST(RandomTest, SameSeedSameSequence) {
  Random a(42), b(42), c(43);
  std::vector<int> first, second, other;
  for (int i = 0; i < 64; ++i) {
    first.push_back(a.range(0, 1000000));
    second.push_back(b.range(0, 1000000));
    other.push_back(c.range(0, 1000000));
  }
  EXPECT_EQ(first, second);
  EXPECT_NE(first, other);

  // Seeding again starts the sequence over, however many numbers were drawn before.
  a.seed(42);
  EXPECT_EQ(a.range(0, 1000000), first[0]);

  // Pinned draws: a replay recorded on one machine must play the same on all.
  Random pinned(7);
  std::vector<int> draws;
  for (int i = 0; i < 6; ++i) draws.push_back(pinned.range(0, 100));
  EXPECT_EQ(draws, (std::vector<int>{29, 97, 40, 88, 14, 54}));
  EXPECT_EQ(Random(1).value(), 0.328936428f);
}

TEST(RandomTest, RangesStayInBounds) {
  struct Case {
    int min, max;
  };
  // The range from INT_MIN to INT_MAX is 2^32 - 1 values wide, which does not fit in an int.
  const Case cases[] = {{0, 1}, {0, 6}, {-5, 3}, {-10, -4}, {INT_MIN, INT_MAX}, {INT_MAX - 2, INT_MAX}};
  Random random(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
    for (int i = 0; i < 2000; ++i) {
      int v = random.range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
    }
  }
  // An empty or reversed range gives back its minimum.
  EXPECT_EQ(random.range(5, 5), 5);
  EXPECT_EQ(random.range(5, -2), 5);

  for (int i = 0; i < 2000; ++i) {
    float f = random.range(-2.5f, -0.5f);
    ASSERT_GE(f, -2.5f);
    // Unlike the integer draw, a float draw may equal its maximum.
    ASSERT_LE(f, -0.5f);
    float v = random.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
  }
  EXPECT_EQ(random.range(1.5f, 1.5f), 1.5f);
  EXPECT_EQ(random.range(2.0f, 1.0f), 2.0f);
}

TEST(RandomTest, EveryValueOfSmallRangeAppears) {
  Random random(11);
  std::set<int> seen;
  int counts[7] = {};
  for (int i = 0; i < 7000; ++i) {
    int v = random.range(-3, 4);
    seen.insert(v);
    ++counts[v + 3];
  }
  EXPECT_EQ(seen, (std::set<int>{-3, -2, -1, 0, 1, 2, 3}));
  for (int n : counts) EXPECT_GT(n, 800);  // about 1000 each; a stuck bit would starve some
}

TEST(RandomTest, WideRangeHasNoBias) {
  // 3 * 2^30 values: a plain modulo favours the lowest third, and
  // multiply-shift without rejection favours every third value, each by half.
  constexpr int MIN = INT_MIN;
  constexpr int MAX = 1 << 30;  // INT_MIN + 3 * 2^30
  Random random(5);
  int lowThird = 0;
  int residues[3] = {};
  for (int i = 0; i < 3000; ++i) {
    // The subtraction is done in 64 bits because the offset can come close to 3 * 2^30, past
    // INT_MAX.
    int64_t offset = static_cast<int64_t>(random.range(MIN, MAX)) - MIN;
    if (offset < (int64_t{1} << 30)) ++lowThird;
    ++residues[offset % 3];
  }
  // An even draw puts about 1000 of 3000 in each third, and either bias would put about 1500 in
  // one, well outside the 150 allowed.
  EXPECT_NEAR(lowThird, 1000, 150);
  for (int n : residues) EXPECT_NEAR(n, 1000, 150);
}

}  // namespace
}  // namespace engine
