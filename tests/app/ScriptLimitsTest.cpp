// Script lines that once made the reader hang: a drag is a finger's stroke, at most 60 s.
// Script files that once did: only a regular file of at most Script::MAX_FILE_BYTES is read
// (a folder once read as an empty script, /dev/zero grew without bound, a pipe waited forever).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/Script.h"

namespace {

TEST(ScriptLimitsTest, DragTimeIsAboveZeroAndUpTo60Seconds) {
  struct Case {
    const char* line;
    bool accepted;
    size_t events;  // press, 30 moves a second, release
  };
  const Case cases[] = {
      {"drag 0 0 100 100 60", true, 1800 + 2}, {"drag 0 0 100 100 0.5", true, 15 + 2},
      {"drag 0 0 100 100 60.001", false, 0},   {"drag 0 0 0 0 12577777", false, 0},
      {"drag 0 0 0 0 1e300", false, 0},        {"drag 0 0 0 0 0", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string error;
    auto script = app::Script::parse(c.line, "t.txt", error);
    ASSERT_EQ(script.has_value(), c.accepted) << error;
    if (script) {
      EXPECT_EQ(script->events().size(), c.events);
    } else {
      EXPECT_EQ(error, "t.txt:1: drag needs a time in seconds above 0 and up to 60");
    }
  }
}

TEST(ScriptLimitsTest, OnlyARegularFileUpToTheCapIsRead) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("spa-script-files-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "folder");
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);  // no writer: a blocking open would never return
  std::ofstream(dir / "good.txt") << "at 0.5 press 300 520\nrelease 700 400\n";
  {
    // Exactly at the cap: comment lines, then one action.
    std::string text(size_t(app::Script::MAX_FILE_BYTES) - 8, '#');
    for (size_t at = 100; at < text.size(); at += 101) text[at] = '\n';
    text[text.size() - 1] = '\n';
    text += "quit\n# \n";
    ASSERT_EQ(text.size(), size_t(app::Script::MAX_FILE_BYTES));
    std::ofstream(dir / "at-cap.txt", std::ios::binary) << text;
  }
  std::ofstream(dir / "over-cap.txt").close();
  fs::resize_file(dir / "over-cap.txt", uintmax_t(app::Script::MAX_FILE_BYTES) + 1);  // sparse
  std::ofstream(dir / "huge.txt").close();
  fs::resize_file(dir / "huge.txt", uintmax_t(1) << 40);  // a terabyte that takes no disk
  fs::create_symlink(dir / "good.txt", dir / "link.txt");
  fs::create_symlink("/dev/zero", dir / "zero-link.txt");

  struct Case {
    fs::path file;
    size_t events;      // when read
    std::string error;  // the end of the line when refused
  };
  const Case cases[] = {
      {dir / "good.txt", 2, ""},
      {dir / "link.txt", 2, ""},  // a link to a script is read as the script
      {dir / "at-cap.txt", 1, ""},
      {dir / "folder", 0, ": not a script file (a folder, a device or a pipe)"},
      {"/dev/zero", 0, ": not a script file (a folder, a device or a pipe)"},
      {"/dev/null", 0, ": not a script file (a folder, a device or a pipe)"},
      {dir / "zero-link.txt", 0, ": not a script file (a folder, a device or a pipe)"},
      {dir / "pipe", 0, ": not a script file (a folder, a device or a pipe)"},
      {dir / "over-cap.txt", 0, ": the script is 2097153 bytes, more than the 2097152 a script may have"},
      {dir / "huge.txt", 0, ": the script is 1099511627776 bytes, more than the 2097152 a script may have"},
      {dir / "missing.txt", 0, ": cannot read the script"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    std::string error;
    const auto script = app::Script::load(c.file, error);
    if (c.error.empty()) {
      ASSERT_TRUE(script.has_value()) << error;
      EXPECT_EQ(script->events().size(), c.events);
    } else {
      EXPECT_FALSE(script.has_value());
      EXPECT_EQ(error, c.file.string() + c.error);
    }
  }
  fs::remove_all(dir);
}

}  // namespace
