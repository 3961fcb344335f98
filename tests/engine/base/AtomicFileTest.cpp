// Whole files or none: a write that a full disk cuts short (or takes in part and says nothing)
// leaves the old file as it was and nothing under the temporary name; a read takes only a
// regular file below its cap, and never waits on a named pipe.

#include "engine/base/AtomicFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace engine;

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

size_t entries(const fs::path& folder) {
  return size_t(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

// A disk with `room` bytes left: takes what fits, then fails as a full disk does.
WriteFunction fullAfter(size_t room) {
  auto left = std::make_shared<size_t>(room);
  return [left](int fd, const void* data, size_t size) -> ssize_t {
    if (*left == 0) {
      errno = ENOSPC;
      return -1;
    }
    const size_t n = std::min(size, *left);
    *left -= n;
    return ::write(fd, data, n);
  };
}

// A stream that says it took everything but kept only `keep` bytes (as an encoder's stream
// that ignores a short write does).
WriteFunction liesAfter(size_t keep) {
  auto kept = std::make_shared<size_t>(keep);
  return [kept](int fd, const void* data, size_t size) -> ssize_t {
    const size_t n = std::min(size, *kept);
    *kept -= n;
    if (n > 0 && ::write(fd, data, n) < 0) return -1;
    return ssize_t(size);
  };
}

class AtomicFileTest : public ::testing::Test {
 protected:
  fs::path dir = fs::temp_directory_path() / ("spa-atomic-file-" + std::to_string(::getpid()));
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(AtomicFileTest, AWriteThatFailsLeavesTheOldFileAndNoTemporaryOne) {
  const std::string old = "the photo of yesterday";
  const std::string meant(200000, 'n');
  struct Case {
    const char* what;
    WriteFunction writer;
    int error;  // 0: the write succeeds
  };
  const Case cases[] = {
      {"a disk with room", {}, 0},
      {"full from the start", fullAfter(0), ENOSPC},
      {"full after 100 bytes", fullAfter(100), ENOSPC},
      {"full one byte short", fullAfter(meant.size() - 1), ENOSPC},
      {"a write that takes nothing", [](int, const void*, size_t) -> ssize_t { return 0; }, ENOSPC},
      {"a stream that says it took everything", liesAfter(65536), EIO},
      {"an input/output error",
       [](int, const void*, size_t) -> ssize_t {
         errno = EIO;
         return -1;
       },
       EIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = dir / "Photo1.png";
    { std::ofstream(file, std::ios::binary | std::ios::trunc) << old; }
    AtomicWrite how;
    how.writer = c.writer;
    const WriteOutcome out = atomic_file::write(file, meant, how);
    EXPECT_EQ(out.ok, c.error == 0);
    EXPECT_EQ(out.error, c.error) << out.fault;
    EXPECT_EQ(readAll(file), c.error ? old : meant);
    EXPECT_EQ(entries(dir), 1u) << "nothing left under a temporary name";
    if (c.error) {
      EXPECT_NE(out.fault.find(dir.string()), std::string::npos) << "the fault names the file: " << out.fault;
    }
  }
}

TEST_F(AtomicFileTest, ATemporaryNameIsMadeAfreshNeverWrittenThroughALink) {
  const fs::path outside = dir / "outside.txt";
  { std::ofstream(outside) << "not the game's"; }
  const fs::path file = dir / "Photo2.png";
  const fs::path part = dir / "Photo2.png.part";
  AtomicWrite how;
  how.temporary = part;
  // A killed writer's leftover (a file, or a link someone put there) is replaced, not followed.
  fs::create_symlink(outside, part);
  ASSERT_TRUE(atomic_file::write(file, "whole", how));
  EXPECT_EQ(readAll(file), "whole");
  EXPECT_EQ(readAll(outside), "not the game's");
  { std::ofstream(part) << "half"; }
  ASSERT_TRUE(atomic_file::write(file, "whole again", how));
  EXPECT_EQ(readAll(file), "whole again");
  EXPECT_FALSE(fs::exists(part));
  // Anything else there is not ours to remove: the write fails and the old file stays.
  fs::create_directories(part / "inside");
  EXPECT_FALSE(atomic_file::write(file, "new", how));
  EXPECT_EQ(readAll(file), "whole again");
  EXPECT_TRUE(fs::exists(part / "inside"));
}

TEST_F(AtomicFileTest, OnlyARegularFileBelowTheCapIsRead) {
  using atomic_file::ReadFault;
  { std::ofstream(dir / "good") << "twelve bytes"; }
  { std::ofstream(dir / "empty"); }
  fs::create_directories(dir / "folder/inside");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  {
    // A terabyte of nothing: a sparse file costs no disk, and a reader that trusts its size
    // asks for a terabyte of memory.
    const int fd = ::open((dir / "sparse").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(1) << 40), 0);
    ::close(fd);
  }
  fs::create_symlink(dir / "good", dir / "link");
  struct Case {
    const char* name;
    bool followLinks;
    ReadFault fault;
    std::string bytes;
  };
  const Case cases[] = {
      {"good", true, ReadFault::None, "twelve bytes"}, {"empty", true, ReadFault::None, ""},
      {"missing", true, ReadFault::Missing, ""},       {"folder", true, ReadFault::Directory, ""},
      {"pipe", true, ReadFault::NotRegular, ""},  // with nobody writing: a hang if opened blocking
      {"sparse", true, ReadFault::TooLarge, ""},       {"link", true, ReadFault::None, "twelve bytes"},
      {"link", false, ReadFault::NotRegular, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.followLinks ? "" : ", links not followed"));
    std::string bytes = "stale";
    const atomic_file::ReadOutcome out = atomic_file::read(dir / c.name, 1 << 20, bytes, c.followLinks);
    EXPECT_EQ(out.fault, c.fault);
    EXPECT_EQ(bytes, c.bytes);
  }
  std::string bytes;
  EXPECT_EQ(atomic_file::read(dir / "good", 11, bytes).fault, ReadFault::TooLarge)
      << "the cap is a byte below";
  EXPECT_EQ(atomic_file::read(dir / "good", 12, bytes).fault, ReadFault::None);
}

TEST_F(AtomicFileTest, FreeSpaceIsToldForAFolderNotMadeYet) {
  const uint64_t here = atomic_file::freeBytes(dir);
  EXPECT_GT(here, 0u);
  const uint64_t deeper = atomic_file::freeBytes(dir / "not/made/yet");
  // The same disk: the same figure, give or take what other programs write meanwhile.
  EXPECT_LT(here > deeper ? here - deeper : deeper - here, uint64_t(1) << 30);
}

}  // namespace
