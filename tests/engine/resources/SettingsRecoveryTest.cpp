// What the stored settings do when the file or the disk goes bad: nothing the user had is lost
// without a trace, and a disk that keeps refusing does not flood the log.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/TempFolderTest.h"
#include "engine/base/Log.h"
#include "engine/resources/StoredSettings.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

class SettingsRecoveryTest : public testsupport::TempFolderTest {};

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

// A disk that fills up while the file is written: it refuses after `room` bytes, or, as some
// writers do, keeps `room` bytes and says it took them all.
struct FakeDisk {
  size_t room = 0;
  bool lies = false;
  size_t taken = 0;
  int calls = 0;
  ssize_t operator()(int fd, const void* data, size_t size) {
    ++calls;
    const size_t fits = std::min(size, room > taken ? room - taken : 0);
    if (fits == 0 && !lies) {
      errno = ENOSPC;
      return -1;
    }
    const ssize_t n = fits ? ::write(fd, data, fits) : 0;
    if (n > 0) taken += size_t(n);
    return lies ? ssize_t(size) : n;
  }
};

TEST_F(SettingsRecoveryTest, AWriteThatFailsPartWayLeavesTheOldFileAndSaysSoOnce) {
  const std::string old = "{\n  \"Hat\": 1\n}\n";
  const size_t meant = std::string("{\n  \"Character\": 4,\n  \"Hat\": 3,\n  \"isGDPRInit\": 1\n}\n").size();
  struct Case {
    const char* what;
    size_t room;
    bool lies;
  };
  const Case cases[] = {
      {"a full disk", 0, false},
      {"room for one byte", 1, false},
      {"room for half the file", meant / 2, false},
      {"room for all but the last byte", meant - 1, false},
      {"cut short, said to be whole", meant / 2, true},
      {"nothing written, said to be whole", 0, true},
  };
  const fs::path file = dir_ / "settings.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile(file, old);
    StoredSettings settings(file);
    ASSERT_TRUE(settings.load());
    settings.setInt("Hat", 3);
    settings.setInt("Character", 4);
    settings.setInt("isGDPRInit", 1);
    FakeDisk disk{c.room, c.lies};
    settings.writeBytes = std::ref(disk);
    LogCapture log;
    for (int attempt = 0; attempt < 3; ++attempt) EXPECT_FALSE(settings.save());
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.count(LogLevel::Error), 1u);
    EXPECT_EQ(readFile(file), old);
    EXPECT_FALSE(fs::exists(dir_ / "settings.json.tmp")) << "the cut-off copy is removed";
    EXPECT_TRUE(settings.dirty());

    // Room again: the next save writes it all, and says so.
    settings.writeBytes = nullptr;
    EXPECT_TRUE(settings.save());
    EXPECT_EQ(log.count(LogLevel::Info), 1u);
    StoredSettings saved(file);
    ASSERT_TRUE(saved.load());
    EXPECT_EQ(saved.getInt("Hat"), 3);
    EXPECT_EQ(saved.getInt("isGDPRInit"), 1);
  }
}

TEST_F(SettingsRecoveryTest, AFailedBatchedSaveIsTriedAgainAtTheNextChangeOrSave) {
  const fs::path file = dir_ / "settings.json";
  double now = 0;
  StoredSettings settings(file);
  settings.clock = [&now] { return now; };
  FakeDisk full;
  settings.writeBytes = std::ref(full);
  LogCapture log;
  settings.setInt("Hat", 1);
  EXPECT_FALSE(settings.saveIfDue());
  EXPECT_EQ(full.calls, 1);
  // The disk stays full and nothing changes: it is not tried every second for nothing.
  for (now = 1; now < 30; now += 1) EXPECT_TRUE(settings.saveIfDue());
  EXPECT_EQ(full.calls, 1);
  // A change is tried, once the second is over.
  settings.setInt("Hat", 2);
  EXPECT_FALSE(settings.saveIfDue());
  EXPECT_EQ(full.calls, 2);
  // So is a save on the way out, change or not.
  EXPECT_FALSE(settings.save());
  EXPECT_EQ(full.calls, 3);
  EXPECT_EQ(log.count(LogLevel::Error), 1u);
  EXPECT_FALSE(fs::exists(file));

  settings.writeBytes = nullptr;
  now = 40;
  settings.setInt("Hat", 3);
  EXPECT_TRUE(settings.saveIfDue());
  StoredSettings saved(file);
  ASSERT_TRUE(saved.load());
  EXPECT_EQ(saved.getInt("Hat"), 3);
}

TEST_F(SettingsRecoveryTest, AFileOverTheSizeCapIsKeptAsideUnread) {
  const fs::path file = dir_ / "settings.json";
  // {"Hat": 3} padded with spaces to a size.
  auto padded = [](size_t size) {
    std::string text = "{\"Hat\": 3}";
    text.insert(text.size() - 1, size - text.size(), ' ');
    return text;
  };
  struct Case {
    const char* what;
    std::uintmax_t size;
    bool sparse;  // made with a hole: a size the disk never had to hold
  };
  const Case cases[] = {
      {"at the cap", StoredSettings::MAX_FILE_BYTES, false},
      {"a byte over", StoredSettings::MAX_FILE_BYTES + 1, false},
      {"100 MB", 100u << 20, true},
      {"1 TB", std::uintmax_t(1) << 40, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.sparse) {
      writeFile(file, "{\"Hat\": 3}");
      std::error_code ec;
      fs::resize_file(file, c.size, ec);
      if (ec) GTEST_SKIP() << "no sparse file of " << c.size << " bytes here: " << ec.message();
    } else {
      writeFile(file, padded(c.size));
    }
    const bool fits = c.size <= StoredSettings::MAX_FILE_BYTES;
    StoredSettings settings(file);
    LogCapture log;
    EXPECT_EQ(settings.load(), fits);
    EXPECT_EQ(settings.getInt("Hat"), fits ? 3 : 0);
    EXPECT_EQ(log.count(LogLevel::Warning), fits ? 0u : 1u);
    EXPECT_EQ(log.lines().size(), fits ? 0u : 1u);
    if (fits) continue;
    EXPECT_TRUE(log.contains(std::to_string(c.size) + " bytes")) << log.lines()[0].text;
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(fs::file_size(settings.corruptFile()), c.size);
    fs::remove(settings.corruptFile());
  }
}

TEST_F(SettingsRecoveryTest, APipeWhereTheFileShouldBeIsLeftAloneWithoutWaiting) {
  const fs::path file = dir_ / "settings.json";
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  StoredSettings settings(file);
  LogCapture log;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(settings.load());  // no writer ever comes: a blocking open would hang here
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(log.count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.contains("not a regular file")) << log.lines()[0].text;
  EXPECT_TRUE(fs::is_fifo(file));
  // Playing on replaces it with a real file.
  settings.setInt("Hat", 2);
  EXPECT_TRUE(settings.save());
  EXPECT_TRUE(fs::is_regular_file(file));
}

}  // namespace
}  // namespace engine
