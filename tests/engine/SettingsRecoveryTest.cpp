// What the stored settings do when the file or the disk goes bad: nothing the user had is lost
// without a trace, and a disk that keeps refusing does not flood the log.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/Log.h"
#include "engine/resources/StoredSettings.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary);
  out << text;
}

class SettingsRecoveryTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("spa-recovery-" + std::to_string(::getpid()) + "-" + test->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(SettingsRecoveryTest, BadFileIsKeptAsCorruptAndNotOverwritten) {
  struct Case {
    const char* name;
    std::string content;
    int good;  // the value of "good" after the load
  };
  const Case cases[] = {
      {"garbage", std::string("\x00\x01\xff{", 4), 0},
      {"empty", "", 0},
      {"truncated", "{\"good\": 5, \"sound\": ", 0},
      {"not an object", "[5]", 0},
      {"wrong types", "{\"good\": 5, \"sound\": \"on\", \"level\": 2.5}", 5},
  };
  const fs::path file = dir_ / "settings.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(dir_ / "settings.json.corrupt", "an older bad file");
    writeFile(file, c.content);
    StoredSettings settings(file);
    {
      LogCapture log;
      EXPECT_FALSE(settings.load());
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_EQ(log.count(LogLevel::Warning), 1u);
      EXPECT_TRUE(log.contains(settings.corruptFile().string())) << log.lines()[0].text;
    }
    EXPECT_EQ(settings.getInt("good"), c.good);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(readFile(settings.corruptFile()), c.content);

    // Playing on and saving writes a fresh file beside the kept one.
    settings.setInt("stars", 2);
    LogCapture log;
    ASSERT_TRUE(settings.save());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(readFile(settings.corruptFile()), c.content);
    StoredSettings again(file);
    EXPECT_TRUE(again.load());
    EXPECT_EQ(again.getInt("stars"), 2);
    EXPECT_EQ(again.getInt("good"), c.good);
    fs::remove(file);
  }

  // A good file and a missing one are left where they are.
  writeFile(file, "{\"stars\": 1}");
  fs::remove(dir_ / "settings.json.corrupt");
  StoredSettings good(file);
  EXPECT_TRUE(good.load());
  EXPECT_TRUE(fs::exists(file));
  EXPECT_FALSE(fs::exists(good.corruptFile()));
}

TEST_F(SettingsRecoveryTest, DiskThatKeepsRefusingLogsOneErrorUntilASaveWorks) {
  const fs::path file = dir_ / "settings.json";
  writeFile(file, "{\n  \"stars\": 1\n}\n");
  StoredSettings settings(file);
  ASSERT_TRUE(settings.load());
  bool refuse = true;  // as a full disk would, at the last step
  settings.beforeRename = [&refuse] { return !refuse; };

  LogCapture log;
  for (int i = 0; i < 5; ++i) {
    settings.setInt("stars", 10 + i);
    EXPECT_FALSE(settings.save());
  }
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  EXPECT_EQ(readFile(file), "{\n  \"stars\": 1\n}\n");
  EXPECT_TRUE(settings.dirty());

  refuse = false;
  EXPECT_TRUE(settings.save());
  EXPECT_FALSE(settings.dirty());
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  StoredSettings saved(file);
  ASSERT_TRUE(saved.load());
  EXPECT_EQ(saved.getInt("stars"), 14);

  // A new failure after a good save is news again.
  refuse = true;
  settings.setInt("stars", 20);
  EXPECT_FALSE(settings.save());
  EXPECT_EQ(log.count(LogLevel::Error), 2u);
}

TEST_F(SettingsRecoveryTest, ReadOnlyFolderFailsWithOneErrorAndKeepsValues) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  const fs::path folder = dir_ / "locked";
  fs::create_directories(folder);
  StoredSettings settings(folder / "settings.json");
  settings.setInt("stars", 3);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  LogCapture log;
  EXPECT_FALSE(settings.save());
  EXPECT_FALSE(settings.save());
  fs::permissions(folder, fs::perms::owner_all);
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  EXPECT_EQ(settings.getInt("stars"), 3);
  EXPECT_TRUE(settings.save());
}

}  // namespace
}  // namespace engine
