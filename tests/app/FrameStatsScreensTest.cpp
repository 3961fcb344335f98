// The frame statistics by screen: which frames each screen gets, the opening frames kept apart
// from the steady ones, and the two forms of the result.

#include <gtest/gtest.h>

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/FrameStats.h"

namespace app {
namespace {

constexpr size_t FRAME = static_cast<size_t>(FramePart::Frame);
constexpr size_t UPDATE = static_cast<size_t>(FramePart::Update);
constexpr size_t DRAWING = static_cast<size_t>(FramePart::Drawing);

void frame(FrameStats& stats, double total, double update, double drawing) {
  std::array<double, FRAME_PARTS> ms{};
  ms[FRAME] = total;
  ms[UPDATE] = update;
  ms[DRAWING] = drawing;
  stats.record(ms);
}

const ScreenSummary* screenNamed(const StatsSummary& s, const std::string& name) {
  for (const ScreenSummary& screen : s.screens)
    if (screen.name == name) return &screen;
  return nullptr;
}

TEST(FrameStatsScreensTest, SummariseGivesNearestRankFiguresAndTheMean) {
  std::vector<double> hundred;
  for (int i = 100; i >= 1; --i) hundred.push_back(i);
  struct Case {
    const char* name;
    std::vector<double> values;
    double p50, p95, p99, max, mean;
  };
  const Case cases[] = {
      {"none", {}, 0, 0, 0, 0, 0},
      {"one", {7}, 7, 7, 7, 7, 7},
      {"four, unsorted", {4, 1, 3, 2}, 2, 4, 4, 4, 2.5},
      {"1..100", hundred, 50, 95, 99, 100, 50.5},
  };
  for (const Case& c : cases) {
    const PartSummary p = summarise(c.values);
    EXPECT_DOUBLE_EQ(p.p50, c.p50) << c.name;
    EXPECT_DOUBLE_EQ(p.p95, c.p95) << c.name;
    EXPECT_DOUBLE_EQ(p.p99, c.p99) << c.name;
    EXPECT_DOUBLE_EQ(p.max, c.max) << c.name;
    EXPECT_DOUBLE_EQ(p.mean, c.mean) << c.name;
    if (!c.values.empty()) {
      EXPECT_DOUBLE_EQ(p.p99, percentile(c.values, 0.99)) << c.name;
    }
  }
}

// Two frames before any screen is named, then a menu of 4 frames, a spa of 101 and the menu
// again for 3: the menu opens twice and gets 7 frames; each opening update (8 ms, 9 ms, 5 ms)
// stays out of its screen's steady figures, and every frame stays in the whole run's.
TEST(FrameStatsScreensTest, FramesGoToTheScreenTheyShowAndOpeningsAreKeptApart) {
  FrameStats stats;
  frame(stats, 50, 40, 10);
  frame(stats, 50, 40, 10);
  auto show = [&stats](const char* screen, int frames, double opening, double steady, double total,
                       double drawing) {
    for (int i = 0; i < frames; ++i) {
      stats.showing(screen);
      frame(stats, total, i == 0 ? opening : steady + 0.001 * i, drawing);
    }
  };
  show("MainMenu", 4, 8.0, 0.01, 2.0, 1.5);
  show("FaceSpa", 101, 9.0, 0.05, 4.0, 3.5);
  show("MainMenu", 3, 5.0, 0.02, 3.0, 2.5);

  const StatsSummary s = stats.summary(0);
  EXPECT_EQ(s.frames, 110);
  EXPECT_DOUBLE_EQ(s.parts[UPDATE].max, 40);  // the whole run keeps the unnamed frames
  ASSERT_EQ(s.screens.size(), 2u);
  EXPECT_EQ(s.screens[0].name, "MainMenu");  // in the order they first came
  EXPECT_EQ(s.screens[1].name, "FaceSpa");

  const ScreenSummary& menu = s.screens[0];
  EXPECT_EQ(menu.frames, 7);
  EXPECT_EQ(menu.openings, 2);
  EXPECT_DOUBLE_EQ(menu.openingUpdate.max, 8.0);
  EXPECT_DOUBLE_EQ(menu.openingUpdate.mean, 6.5);
  EXPECT_DOUBLE_EQ(menu.steadyUpdate.max, 0.022);  // the second visit's last frame
  EXPECT_LT(menu.steadyUpdate.max, 0.1);
  EXPECT_DOUBLE_EQ(menu.update.max, 8.0);  // every frame of the screen
  EXPECT_DOUBLE_EQ(menu.frame.max, 3.0);
  EXPECT_DOUBLE_EQ(menu.frame.p50, 2.0);
  EXPECT_DOUBLE_EQ(menu.drawing.max, 2.5);

  const ScreenSummary& spa = s.screens[1];
  EXPECT_EQ(spa.frames, 101);
  EXPECT_EQ(spa.openings, 1);
  EXPECT_DOUBLE_EQ(spa.openingUpdate.p50, 9.0);
  EXPECT_DOUBLE_EQ(spa.steadyUpdate.max, 0.05 + 0.001 * 100);
  EXPECT_DOUBLE_EQ(spa.steadyUpdate.p50, 0.05 + 0.001 * 50);
  EXPECT_DOUBLE_EQ(spa.update.p99, 0.05 + 0.001 * 100);  // of 101, only the 9 ms opening lies past it
  EXPECT_DOUBLE_EQ(spa.frame.max, 4.0);
  EXPECT_DOUBLE_EQ(spa.drawing.p99, 3.5);
}

// The back key on the character screen builds the character screen again: the name stays, the
// frame that built the new copy is an opening all the same.
TEST(FrameStatsScreensTest, TheSameScreenBuiltAgainOpensItAgain) {
  FrameStats stats;
  const struct {
    bool built;
    double update;
  } frames[] = {{true, 6.0}, {false, 0.02}, {false, 0.03}, {true, 7.0}, {false, 0.04}};
  for (const auto& f : frames) {
    stats.showing("Character", f.built);
    frame(stats, 2, f.update, 1);
  }
  const StatsSummary s = stats.summary(0);
  ASSERT_EQ(s.screens.size(), 1u);
  EXPECT_EQ(s.screens[0].frames, 5);
  EXPECT_EQ(s.screens[0].openings, 2);
  EXPECT_DOUBLE_EQ(s.screens[0].openingUpdate.p50, 6.0);
  EXPECT_DOUBLE_EQ(s.screens[0].openingUpdate.max, 7.0);
  EXPECT_DOUBLE_EQ(s.screens[0].steadyUpdate.max, 0.04);
}

TEST(FrameStatsScreensTest, ARunWithoutScreensHasNoneAndAScreenNamedButNotShownIsLeftOut) {
  FrameStats none;
  frame(none, 2, 1, 1);
  EXPECT_TRUE(none.summary(0).screens.empty());
  EXPECT_EQ(nlohmann::json::parse(none.summary(0).json())["screens"], nlohmann::json::array());
  EXPECT_EQ(none.summary(0).text().find("by screen"), std::string::npos);

  FrameStats late;
  late.showing("Loading");
  frame(late, 2, 1, 1);
  late.showing("Game");  // the run ended before it was presented
  const StatsSummary s = late.summary(0);
  ASSERT_EQ(s.screens.size(), 1u);
  EXPECT_EQ(s.screens[0].name, "Loading");
  EXPECT_EQ(screenNamed(s, "Game"), nullptr);
}

// A screen of one frame (the game scene being built) has no steady frame: the text says so
// rather than printing zeros; the JSON carries the same figures as the summary.
TEST(FrameStatsScreensTest, TextAndJsonSayTheSameByScreen) {
  FrameStats stats;
  stats.showing("Game");
  frame(stats, 4.5, 4.25, 0.25);
  stats.showing("MainMenu");
  frame(stats, 2.0, 0.5, 1.25);
  frame(stats, 1.0, 0.125, 0.75);
  const StatsSummary s = stats.summary(0);

  const nlohmann::json j = nlohmann::json::parse(s.json());
  ASSERT_EQ(j["screens"].size(), 2u);
  const nlohmann::json& game = j["screens"][0];
  EXPECT_EQ(game["name"], "Game");
  EXPECT_EQ(game["frames"], 1);
  EXPECT_EQ(game["openings"], 1);
  EXPECT_DOUBLE_EQ(game["ms"]["openingUpdate"]["max"].get<double>(), 4.25);
  const nlohmann::json& menu = j["screens"][1];
  EXPECT_EQ(menu["frames"], 2);
  EXPECT_DOUBLE_EQ(menu["ms"]["steadyUpdate"]["p99"].get<double>(), 0.125);
  EXPECT_DOUBLE_EQ(menu["ms"]["openingUpdate"]["p99"].get<double>(), 0.5);
  EXPECT_DOUBLE_EQ(menu["ms"]["update"]["max"].get<double>(), 0.5);
  EXPECT_DOUBLE_EQ(menu["ms"]["frame"]["p50"].get<double>(), 1.0);
  EXPECT_DOUBLE_EQ(menu["ms"]["drawing"]["max"].get<double>(), 1.25);
  for (const char* part : {"p50", "p95", "p99", "max", "mean"})
    EXPECT_TRUE(menu["ms"]["drawing"].contains(part)) << part;
  EXPECT_EQ(j["frames"], 3);  // the whole run's keys stay as they were
  EXPECT_DOUBLE_EQ(j["ms"]["update"]["max"].get<double>(), 4.25);

  const std::string text = s.text();
  EXPECT_NE(text.find("stats:   Game: 1 frame, opened 1 time\n"), std::string::npos) << text;
  EXPECT_NE(text.find("stats:   MainMenu: 2 frames, opened 1 time\n"), std::string::npos) << text;
  EXPECT_NE(text.find("update, steady   none"), std::string::npos) << text;
  EXPECT_NE(text.find("update, opening          4.250"), std::string::npos) << text;
  EXPECT_NE(text.find("update, steady           0.125   0.125   0.125   0.125"), std::string::npos) << text;
}

}  // namespace
}  // namespace app
