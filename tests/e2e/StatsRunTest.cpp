// The built game with --stats and --stats-json, headless from the loading screen into the menu.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "GameRun.h"

namespace {

namespace fs = std::filesystem;
using e2e::Outcome;
using e2e::readFile;
using e2e::runGame;

class StatsRunTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("spa-stats-" + std::to_string(getpid()) + "-" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
    std::ofstream(dir / "data" / "settings.json") << "{\"isGDPRInit\": 1}\n";  // straight on to the menu
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }
  Outcome run(std::vector<std::string> flags) {
    flags.insert(flags.begin(), {"--headless", "--data-dir", (dir / "data").string()});
    return runGame(dir, flags);
  }
  fs::path dir;
};

// The pictures prepared at start: every one on disk but the copies of the characters not
// chosen (Character1 is, in these runs), which are rasterised when first shown.
size_t spritesOnDisk(bool svgOnly = false) {
  const fs::path sprites = fs::path(SPA_SOURCE_DIR) / "assets" / "sprites";
  size_t n = 0;
  for (const auto& e : fs::recursive_directory_iterator(sprites)) {
    const std::string folder = fs::relative(e.path(), sprites).begin()->string();
    if (folder.size() == 10 && folder.rfind("Character", 0) == 0 && folder[9] >= '2' && folder[9] <= '6')
      continue;
    if (e.path().extension() == ".svg" || (!svgOnly && e.path().extension() == ".png")) ++n;
  }
  return n;
}

TEST_F(StatsRunTest, EveryPictureIsReadyBeforeTheMenuAndNoneIsRasterisedInPlay) {
  const Outcome r = run({"--frames", "90", "--stats", "--stats-json", (dir / "stats.json").string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json j = nlohmann::json::parse(readFile(dir / "stats.json"));
  EXPECT_EQ(j["frames"], 90);
  EXPECT_EQ(j["pictures"].get<size_t>(), spritesOnDisk());
  EXPECT_EQ(j["rasterisedAfterLoading"], 0);
  const double first = j["firstFrameMs"], ready = j["picturesReadyMs"], past = j["pastLoadingMs"];
  EXPECT_GT(first, 0);
  EXPECT_GE(ready, first);
  EXPECT_GE(past, ready);  // the menu never comes before its pictures
  for (const char* part : {"frame", "update", "components", "sequences", "tweens", "physics", "particles",
                           "drawing", "presenting"}) {
    ASSERT_TRUE(j["ms"].contains(part)) << part;
    EXPECT_LE(j["ms"][part]["p50"].get<double>(), j["ms"][part]["max"].get<double>()) << part;
  }
  EXPECT_GT(j["ms"]["drawing"]["max"].get<double>(), 0);
  // --stats prints the same summary; the log keeps no wall-clock figure.
  EXPECT_NE(r.out.find("stats: 90 frames"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("pictures rasterised after loading 0"), std::string::npos) << r.out;
  EXPECT_EQ(r.err.find(" ms"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("screen: MainMenu"), std::string::npos) << r.err;
}

// The second start reads every picture from the cache next to the settings, and plays the same.
TEST_F(StatsRunTest, ASecondStartReadsEveryPictureFromTheCacheAndLogsTheSame) {
  const std::vector<std::string> flags{"--frames", "40", "--stats-json", (dir / "stats.json").string()};
  const Outcome cold = run(flags);
  ASSERT_EQ(cold.exitCode, 0) << cold.err;
  const nlohmann::json first = nlohmann::json::parse(readFile(dir / "stats.json"));
  const Outcome warm = run(flags);
  ASSERT_EQ(warm.exitCode, 0) << warm.err;
  const nlohmann::json second = nlohmann::json::parse(readFile(dir / "stats.json"));
  EXPECT_EQ(first["picturesFromCache"], 0);
  // Every SVG; a PNG is read as it is.
  EXPECT_EQ(second["picturesFromCache"].get<size_t>(), spritesOnDisk(true));
  EXPECT_GT(second["pictures"].get<int>(), 0);
  EXPECT_EQ(second["rasterisedAfterLoading"], 0);
  EXPECT_EQ(cold.err, warm.err);
  size_t cached = 0;
  for (const auto& e : fs::directory_iterator(dir / "data" / "pictures"))
    cached += e.path().extension() == ".pic";
  EXPECT_EQ(cached, spritesOnDisk(true));
}

TEST_F(StatsRunTest, AStatsFileThatCannotBeWrittenIsAFaultAndAMissingNameAUsageError) {
  const Outcome unwritable =
      run({"--frames", "2", "--stats-json", (dir / "no" / "such" / "stats.json").string()});
  EXPECT_EQ(unwritable.exitCode, 1);
  EXPECT_NE(unwritable.err.find("cannot write the statistics to"), std::string::npos) << unwritable.err;
  const Outcome missing = run({"--stats-json"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(missing.err.find("--stats-json needs a file"), std::string::npos) << missing.err;
  const Outcome valued = run({"--stats=yes"});
  EXPECT_EQ(valued.exitCode, 2);
  EXPECT_NE(valued.err.find("--stats takes no value"), std::string::npos) << valued.err;
}

}  // namespace
