#include "engine/TempFolderTest.h"
#include "engine/resources/StoredSettings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

class StoredSettingsTest : public testsupport::TempFolderTest {};

TEST_F(StoredSettingsTest, RoundTripsAcrossInstances) {
  const fs::path file = dir_ / "settings.json";
  {
    StoredSettings first(file);
    EXPECT_TRUE(first.load());  // no file yet: a first run
    EXPECT_FALSE(first.dirty());
    first.setInt("stars", 12);
    first.setInt("coldest", INT_MIN);
    first.setInt("hottest", INT_MAX);
    first.setInt("gone", 1);
    first.deleteKey("gone");
    EXPECT_TRUE(first.dirty());
    ASSERT_TRUE(first.save());
    EXPECT_FALSE(first.dirty());
  }
  // Sorted, pretty-printed: easy to read and to diff.
  EXPECT_EQ(readFile(file),
            "{\n  \"coldest\": -2147483648,\n  \"hottest\": 2147483647,\n  \"stars\": 12\n}\n");

  StoredSettings second(file);
  LogCapture log;
  EXPECT_TRUE(second.load());
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(second.getInt("stars"), 12);
  EXPECT_EQ(second.getInt("coldest"), INT_MIN);
  EXPECT_EQ(second.getInt("hottest"), INT_MAX);
  EXPECT_FALSE(second.hasKey("gone"));
  EXPECT_EQ(second.getInt("gone", -7), -7);

  second.deleteAll();
  ASSERT_TRUE(second.save());
  StoredSettings third(file);
  EXPECT_TRUE(third.load());
  EXPECT_FALSE(third.hasKey("stars"));
}

TEST_F(StoredSettingsTest, BadFileGivesDefaultsAndOneWarning) {
  struct Case {
    const char* name;
    std::string content;
    bool keepsGood;  // a good object keeps its integer values
  };
  const Case cases[] = {
      {"garbage", "\x01\xffnot json at all", false},
      {"empty", "", false},
      {"truncated", "{\"stars\": 12, \"level\": ", false},
      {"array", "[1, 2, 3]", false},
      {"bare number", "42", false},
      {"string values", "{\"stars\": \"12\", \"level\": \"three\"}", false},
      {"mixed values",
       "{\"good\": 5, \"half\": 1.5, \"huge\": 4294967296, \"tiny\": -3000000000, \"flag\": true, \"none\": "
       "null, \"list\": [1]}",
       true},
  };
  const fs::path file = dir_ / "settings.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(file, c.content);
    StoredSettings settings(file);
    settings.setInt("stale", 1);  // load replaces whatever was there
    LogCapture log;
    EXPECT_FALSE(settings.load());
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.contains(file.string()));
    EXPECT_FALSE(settings.hasKey("stale"));
    EXPECT_FALSE(settings.hasKey("stars"));
    EXPECT_EQ(settings.getInt("stars", 3), 3);
    for (const char* key : {"half", "huge", "tiny", "flag", "none", "list"})
      EXPECT_FALSE(settings.hasKey(key)) << key;
    EXPECT_EQ(settings.getInt("good"), c.keepsGood ? 5 : 0);
  }

  // A folder where the file should be is unreadable, not fatal.
  const fs::path folder = dir_ / "folder.json";
  fs::create_directories(folder);
  StoredSettings settings(folder);
  LogCapture log;
  EXPECT_FALSE(settings.load());
  EXPECT_EQ(log.count(LogLevel::Warning), 1u);
}

TEST_F(StoredSettingsTest, CrashBeforeRenameKeepsOldValues) {
  const fs::path file = dir_ / "settings.json";
  const fs::path tmp = dir_ / "settings.json.tmp";
  {
    StoredSettings settings(file);
    settings.setInt("stars", 1);
    ASSERT_TRUE(settings.save());
    settings.setInt("stars", 2);
    settings.beforeRename = [] { return false; };
    LogCapture log;
    EXPECT_FALSE(settings.save());
    EXPECT_TRUE(settings.dirty());
  }
  ASSERT_TRUE(fs::exists(tmp));  // what the crash left behind

  StoredSettings fresh(file);
  LogCapture log;
  EXPECT_TRUE(fresh.load());
  EXPECT_EQ(fresh.getInt("stars"), 1);

  // A crash can also cut the temp file short; the next save must not care.
  writeFile(tmp, "{\"stars\": ");
  EXPECT_TRUE(fresh.load());
  fresh.setInt("stars", 3);
  EXPECT_TRUE(fresh.save());
  EXPECT_FALSE(fs::exists(tmp));
  EXPECT_TRUE(log.lines().empty());

  StoredSettings after(file);
  EXPECT_TRUE(after.load());
  EXPECT_EQ(after.getInt("stars"), 3);
}

TEST_F(StoredSettingsTest, SaveCreatesMissingFolders) {
  const fs::path file = dir_ / "profiles" / "first" / "settings.json";
  StoredSettings settings(file);
  EXPECT_TRUE(settings.load());
  settings.setInt("stars", 9);
  ASSERT_TRUE(settings.save());
  StoredSettings fresh(file);
  EXPECT_TRUE(fresh.load());
  EXPECT_EQ(fresh.getInt("stars"), 9);
}

TEST_F(StoredSettingsTest, FailedSaveLogsOneErrorAndKeepsOldFile) {
  // Under a regular file no folder can be made.
  writeFile(dir_ / "blocker", "x");
  {
    StoredSettings settings(dir_ / "blocker" / "sub" / "settings.json");
    settings.setInt("stars", 4);
    LogCapture log;
    EXPECT_FALSE(settings.save());
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_TRUE(settings.dirty());
  }
  // A folder squatting on the temp name stops the write; the old file stays.
  const fs::path file = dir_ / "settings.json";
  writeFile(file, "{\n  \"stars\": 1\n}\n");
  fs::create_directories(dir_ / "settings.json.tmp");
  StoredSettings settings(file);
  ASSERT_TRUE(settings.load());
  settings.setInt("stars", 5);
  LogCapture log;
  EXPECT_FALSE(settings.save());
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.contains(file.string()));
  EXPECT_EQ(readFile(file), "{\n  \"stars\": 1\n}\n");
  EXPECT_TRUE(fs::is_directory(dir_ / "settings.json.tmp"));
}

// The batched save on a clock of the test's own: what is on disk after each kind of change the
// game makes, within the second after a write and once that second is over.
TEST_F(StoredSettingsTest, EachKindOfChangeIsOnDiskOnceTheBatchSecondIsOver) {
  struct Case {
    const char* what;
    std::function<void(StoredSettings&)> change;
    const char* key;
    int onDisk;  // the key's value on disk after the change; -1: no key
    bool writes;
  };
  const std::vector<Case> cases{
      {"outfit pick", [](StoredSettings& s) { s.setInt("Hat", 3); }, "Hat", 3, true},
      {"character", [](StoredSettings& s) { s.setInt("Character", 4); }, "Character", 4, true},
      {"consent", [](StoredSettings& s) { s.setInt("isGDPRInit", 1); }, "isGDPRInit", 1, true},
      {"language", [](StoredSettings& s) { s.setInt("language", 2); }, "language", 2, true},
      {"ads-free", [](StoredSettings& s) { s.setInt("AdsManager_IsAdsFree", 1); }, "AdsManager_IsAdsFree", 1,
       true},
      {"a key taken away", [](StoredSettings& s) { s.deleteKey("Hat"); }, "Hat", -1, true},
      {"everything cleared", [](StoredSettings& s) { s.deleteAll(); }, "Character", -1, true},
      {"the same pick again", [](StoredSettings& s) { s.setInt("Hat", 0); }, "Hat", 0, false},
      {"a key that is not there taken away", [](StoredSettings& s) { s.deleteKey("Glasses"); }, "Glasses", -1,
       false},
  };
  const fs::path file = dir_ / "settings.json";
  auto onDisk = [&](const char* key) {
    StoredSettings disk(file);
    EXPECT_TRUE(disk.load());
    return disk.hasKey(key) ? disk.getInt(key) : -1;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(
        file,
        "{\"Character\": 1, \"Hat\": 0, \"isGDPRInit\": 0, \"language\": 0, \"AdsManager_IsAdsFree\": 0}");
    double now = 100;
    int writes = 0;
    StoredSettings settings(file);
    settings.clock = [&now] { return now; };
    settings.beforeRename = [&writes] {
      ++writes;
      return true;
    };
    ASSERT_TRUE(settings.load());

    // The first change after a quiet while is written at once...
    settings.setInt("Stars", 1);
    EXPECT_TRUE(settings.saveIfDue());
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(onDisk("Stars"), 1);
    // ...the next one waits for the rest of that second, through as many frames as it takes.
    const int before = onDisk(c.key);
    now = 100.4;
    c.change(settings);
    for (now = 100.4; now < 100.99; now += 0.1) EXPECT_TRUE(settings.saveIfDue());
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(onDisk(c.key), before);
    now = 101.0;
    EXPECT_TRUE(settings.saveIfDue());
    EXPECT_EQ(writes, c.writes ? 2 : 1);
    EXPECT_EQ(onDisk(c.key), c.onDisk);
    EXPECT_FALSE(settings.dirty());
    // Nothing more changed: nothing more is written.
    now = 105;
    EXPECT_TRUE(settings.saveIfDue());
    EXPECT_EQ(writes, c.writes ? 2 : 1);
  }
}

TEST_F(StoredSettingsTest, ABurstOfChangesIsOneWriteASecondAndSaveWritesTheRestAtOnce) {
  const fs::path file = dir_ / "settings.json";
  double now = 0;
  int writes = 0;
  StoredSettings settings(file);
  settings.clock = [&now] { return now; };
  settings.beforeRename = [&writes] {
    ++writes;
    return true;
  };
  // A child tapping through the hats for three seconds, a pick every 30 ms.
  int pick = 0;
  for (; pick < 100; ++pick) {
    now = pick * 0.03;
    settings.setInt("Hat", pick);
    settings.saveIfDue();
    StoredSettings disk(file);
    ASSERT_TRUE(disk.load());
    // What is on disk is never more than a second behind.
    EXPECT_GE(disk.getInt("Hat", -1), int((now - 1.0) / 0.03)) << "at " << now;
  }
  EXPECT_EQ(writes, 3);  // at 0, 1.02 and 2.04 s
  EXPECT_TRUE(settings.dirty());
  // Quitting or going to the background writes the rest there and then.
  EXPECT_TRUE(settings.save());
  StoredSettings disk(file);
  ASSERT_TRUE(disk.load());
  EXPECT_EQ(disk.getInt("Hat"), 99);
}

}  // namespace
}  // namespace engine
