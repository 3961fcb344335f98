// The monkey on the built game: it reaches the screens, replays itself from its seed, and
// fails the run on a fault (here an error line from a settings panel missing an anchor). It aims
// in the view's pixels at every window size and shape: aimed in the 1280 x 720 reference instead,
// a 2560 x 1600 run pressed only the top-left quarter and reported screens with "no way out", and
// a wide window's view between bars was never reached past the loading screen.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameRun.h"

namespace {

namespace fs = std::filesystem;
using e2e::Outcome;
using e2e::readFile;
using e2e::runGame;

// What the same seed must repeat: everything but the wall-clock line.
std::string withoutWallClock(const std::string& report) {
  std::istringstream in(report);
  std::string kept;
  for (std::string line; std::getline(in, line);)
    if (line.find("wall time") == std::string::npos) kept += line + "\n";
  return kept;
}

class MonkeyRunTest : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("spa-monkey-" + std::to_string(getpid()) + "-" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }

  Outcome run(const std::vector<std::string>& flags) { return e2e::runGame(dir, flags); }

  fs::path dir;
};

TEST_F(MonkeyRunTest, ReachesTheScreensAndTheSameSeedPlaysTheSameRun) {
  const std::vector<std::string> flags{"--monkey", "1500", "--seed", "9"};
  auto withData = [&](const char* name) {
    auto f = flags;
    f.insert(f.end(), {"--data-dir", (dir / name).string()});
    return f;
  };
  const Outcome first = run(withData("first"));
  ASSERT_EQ(first.exitCode, 0) << first.out << first.err.substr(0, 2000);
  EXPECT_NE(first.out.find("monkey: 1500 events"), std::string::npos) << first.out;
  // The first screen's wait for its pictures is counted apart from the frames.
  EXPECT_NE(first.out.find("the wait for the first screen's pictures"), std::string::npos) << first.out;
  EXPECT_NE(first.out.find("monkey: no faults"), std::string::npos) << first.out;
  for (const char* screen : {"> MainMenu:", "> Character:", "> Selection:", "> FaceTreatment:"})
    EXPECT_NE(first.out.find(screen), std::string::npos) << screen << " not reached:\n" << first.out;
  const Outcome second = run(withData("second"));
  EXPECT_EQ(withoutWallClock(second.out), withoutWallClock(first.out));
}

TEST_F(MonkeyRunTest, AnErrorLineFailsTheRunAndIsReported) {
  // The game's assets with the settings panel missing the anchor its home button slides to.
  const fs::path assets = dir / "assets";
  fs::copy(fs::path(SPA_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
  const fs::path panel = assets / "layouts/pieces/SettingsPanel.json";
  std::string text = readFile(panel);
  const std::string field = "\"homeEndPoint\": \"SettingsPanel/Home End\",";
  const auto at = text.find(field);
  ASSERT_NE(at, std::string::npos);
  text.erase(at, field.size());
  std::ofstream(panel, std::ios::binary | std::ios::trunc) << text;

  const Outcome r = run({"--monkey", "3000", "--seed", "9", "--assets", assets.string(), "--data-dir",
                         (dir / "data").string()});
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_NE(r.out.find(" faults"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("error line on "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("MySettingScript: a button or anchor is not set"), std::string::npos) << r.out;
}

TEST_F(MonkeyRunTest, AimsInTheViewsPixelsAtEverySizeAndShape) {
  // A large 16:10 window (about 5 s of wall time), and a wide one whose 21:9 view stands between
  // bars (under a second).
  for (const char* size : {"2560x1600", "1600x400"}) {
    SCOPED_TRACE(size);
    const Outcome r =
        run({"--monkey", "1000", "--seed", "1", "--size", size, "--data-dir", (dir / size).string()});
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err.substr(0, 2000);
    EXPECT_NE(r.out.find("monkey: no faults"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("no way out"), std::string::npos) << r.out;
    for (const char* screen : {"> MainMenu:", "> Character:", "> Selection:", "> FaceTreatment:"})
      EXPECT_NE(r.out.find(screen), std::string::npos) << screen << " not reached:\n" << r.out;
  }
}

}  // namespace
