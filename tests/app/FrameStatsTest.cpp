// The frame statistics' arithmetic and their two forms, text and JSON.

#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/FrameStats.h"
#include "engine/scene/World.h"

namespace app {
namespace {

// Checks percentile() on its own, then feeds made-up frames to FrameStats through record() and
// reads them back from summary() as numbers, text and JSON. Each of those tests builds its own
// FrameStats, so no counts carry over. The last test leaves FrameStats aside and runs an engine
// World, whose timings stay at zero until setTimingFrames(true).
TEST(FrameStatsTest, PercentilesAreNearestRank) {
  std::vector<double> hundred;
  for (int i = 100; i >= 1; --i) hundred.push_back(i);  // unsorted on purpose
  struct Case {
    const char* name;
    std::vector<double> values;
    double q, want;
  };
  // Nearest rank picks a real sample, the one at ceil(q * n) in sorted order, and never
  // interpolates: 0.5 of four values is rank 2, so 2 and not 2.5. An empty list gives 0, and q = 0
  // gives the least value.
  const Case cases[] = {
      {"none", {}, 0.5, 0},
      {"one", {7}, 0.99, 7},
      {"median of four is the second", {4, 1, 3, 2}, 0.5, 2},
      {"p95 of 1..100", hundred, 0.95, 95},
      {"p99 of 1..100", hundred, 0.99, 99},
      {"max", hundred, 1.0, 100},
      {"p0 is the least", hundred, 0.0, 1},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(percentile(c.values, c.q), c.want) << c.name;
}

// 200 frames: 196 of 2 ms, two slow ones (20 ms, 700 ms: not frozen), one frozen (701 ms), one
// of exactly 16.7 ms (not slow). Each part gets its own figure so a mix-up shows.
TEST(FrameStatsTest, TheSummaryCountsSlowAndFrozenFramesAndKeepsEveryPartApart) {
  FrameStats stats;
  auto frame = [&stats](double total) {
    std::array<double, FRAME_PARTS> ms{};
    for (size_t i = 0; i < FRAME_PARTS; ++i) ms[i] = 0.001 * static_cast<double>(i);
    // Has to follow the loop, which also writes the Frame slot and would wipe out the total.
    ms[static_cast<size_t>(FramePart::Frame)] = total;
    stats.record(ms);
  };
  for (int i = 0; i < 196; ++i) frame(2.0);
  for (double slow : {20.0, 700.0, 701.0, SLOW_FRAME_MS}) frame(slow);
  stats.picturesReady(45);
  const StatsSummary s = stats.summary(3);
  EXPECT_EQ(s.frames, 200);
  // The two counts overlap: 701 ms is both slow and frozen, so 20, 700 and 701 make three.
  EXPECT_EQ(s.slowFrames, 3);
  EXPECT_EQ(s.frozenFrames, 1);
  EXPECT_EQ(s.rasterisedAfterLoading, 3);
  EXPECT_EQ(s.pictures, 45);
  EXPECT_GT(s.picturesReadyMs, 0);
  EXPECT_LT(s.firstFrameMs, 0);  // never noted
  const PartSummary& f = s.parts[static_cast<size_t>(FramePart::Frame)];
  // Sorted, the 196 frames of 2 ms come first, then 16.7, 20, 700 and 701; p95 is rank 190, still
  // 2 ms.
  EXPECT_DOUBLE_EQ(f.p50, 2.0);
  EXPECT_DOUBLE_EQ(f.p95, 2.0);
  EXPECT_DOUBLE_EQ(f.p99, 20.0);  // the 198th of 200
  EXPECT_DOUBLE_EQ(f.max, 701.0);
  // Starts at 1 because slot 0 is Frame, which holds the total instead of its index figure.
  for (size_t i = 1; i < FRAME_PARTS; ++i)
    EXPECT_DOUBLE_EQ(s.parts[i].max, 0.001 * static_cast<double>(i))
        << framePartName(static_cast<FramePart>(i));
  EXPECT_GT(s.peakMemoryMb, 1.0);
}

TEST(FrameStatsTest, TextAndJsonSayTheSame) {
  FrameStats stats;
  std::array<double, FRAME_PARTS> ms{};
  ms[static_cast<size_t>(FramePart::Frame)] = 30;
  ms[static_cast<size_t>(FramePart::Drawing)] = 25;
  stats.record(ms);
  stats.firstFrame();
  const StatsSummary s = stats.summary(0);
  const nlohmann::json j = nlohmann::json::parse(s.json());
  // With one frame recorded, every percentile is that frame's own value; its 30 ms lies between
  // the slow and frozen limits.
  EXPECT_EQ(j["frames"], 1);
  EXPECT_EQ(j["slowFrames"], 1);
  EXPECT_EQ(j["frozenFrames"], 0);
  EXPECT_EQ(j["rasterisedAfterLoading"], 0);
  EXPECT_DOUBLE_EQ(j["ms"]["drawing"]["p99"].get<double>(), 25.0);
  EXPECT_DOUBLE_EQ(j["ms"]["frame"]["max"].get<double>(), 30.0);
  for (size_t i = 0; i < FRAME_PARTS; ++i) {
    const char* name = framePartName(static_cast<FramePart>(i));
    EXPECT_TRUE(j["ms"].contains(name)) << name;
    EXPECT_NE(s.text().find(name), std::string::npos) << name;
  }
  EXPECT_GT(j["firstFrameMs"].get<double>(), 0);
  // Loading's end was never noted here, and a negative time says so in the JSON too.
  EXPECT_LT(j["pastLoadingMs"].get<double>(), 0);
  EXPECT_NE(s.text().find("slow frames (over 16.7 ms) 1, frozen (over 700 ms) 0"), std::string::npos)
      << s.text();
  EXPECT_NE(s.text().find("pictures rasterised after loading 0"), std::string::npos);
}

// The world's own split of its frame: off costs nothing and says nothing; on, each part is there.
TEST(FrameStatsTest, TheWorldTimesItsPartsOnlyWhenAsked) {
  engine::World world{engine::WorldConfig{}};
  world.frame(1.0f / 60);
  EXPECT_EQ(world.lastTimings().total(), 0.0);
  world.setTimingFrames(true);
  world.frame(1.0f / 60);
  EXPECT_GT(world.lastTimings().total(), 0.0);
  // Zero is allowed, as an empty world's physics may be too quick for the clock to register.
  EXPECT_GE(world.lastTimings().physics, 0.0);
}

}  // namespace
}  // namespace app
