// Rasterised pictures on disk: what hits, what misses, and that a damaged file is only a miss.

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/DamageRegions.h"
#include "platform/sdl/PictureCache.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

SDL_Surface* gradient(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto* p = static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4;
      p[0] = static_cast<Uint8>(x);
      p[1] = static_cast<Uint8>(y);
      p[2] = static_cast<Uint8>(x + y);
      p[3] = static_cast<Uint8>(255 - x);
    }
  return s;
}

// The same colours, whatever the two formats.
bool samePixels(SDL_Surface* a, SDL_Surface* b) {
  if (a->w != b->w || a->h != b->h) return false;
  SDL_Surface* ca = SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_Surface* cb = SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_RGBA32, 0);
  bool same = ca && cb;
  for (int y = 0; same && y < a->h; ++y)
    same = std::memcmp(static_cast<Uint8*>(ca->pixels) + y * ca->pitch,
                       static_cast<Uint8*>(cb->pixels) + y * cb->pitch, static_cast<size_t>(a->w) * 4) == 0;
  SDL_FreeSurface(ca);
  SDL_FreeSurface(cb);
  return same;
}

class PictureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("spa-picture-cache-" + std::to_string(getpid())) / "pictures";
    fs::remove_all(folder.parent_path());
  }
  void TearDown() override { fs::remove_all(folder.parent_path()); }
  fs::path folder;
};

TEST_F(PictureCacheTest, AStoredPictureComesBackOnlyForTheSameSvgAndSize) {
  PictureCache cache(folder);  // the folder is made on the first store
  const std::string svg = "<svg width='37' height='21'/>";
  SDL_Surface* picture = gradient(37, 21);
  EXPECT_EQ(cache.load(svg, 37, 21), nullptr);
  ASSERT_TRUE(cache.store(svg, picture));

  struct Case {
    const char* name;
    std::string svg;
    int w, h;
    bool hit;
  };
  const Case cases[] = {
      {"the same", svg, 37, 21, true},       {"an edited SVG", svg + " ", 37, 21, false},
      {"another width", svg, 38, 21, false}, {"another height", svg, 37, 20, false},
      {"no size", svg, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_Surface* got = cache.load(c.svg, c.w, c.h);
    EXPECT_EQ(got != nullptr, c.hit);
    if (got) {
      EXPECT_TRUE(samePixels(got, picture));
      SDL_FreeSurface(got);
    }
  }
  SDL_FreeSurface(picture);
  // Nothing half-written is left behind.
  int files = 0;
  for (const auto& e : fs::directory_iterator(folder)) {
    EXPECT_EQ(e.path().extension(), ".pic") << e.path();
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST_F(PictureCacheTest, ADamagedFileIsAMissAndStoringAgainMendsIt) {
  PictureCache cache(folder);
  const std::string svg = "<svg/>";
  SDL_Surface* picture = gradient(16, 8);
  struct Case {
    const char* name;
    long keep;             // bytes of the good file kept (below 0: that many fewer than all)
    std::string replaced;  // else the whole file is this
    long flip = -1;        // else the byte this far from the end has a bit flipped
  };
  const Case cases[] = {{"cut short", -1, ""},
                        {"only a header", 40, ""},
                        {"empty", 0, ""},
                        {"longer", 1 << 12, ""},
                        {"something else", 0, "not a picture at all, but long enough to fill a header"},
                        {"a bit flipped in the pixels", 0, "", 12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(cache.store(svg, picture));
    const fs::path file = cache.fileFor(svg, 16, 8);
    if (c.flip >= 0) {
      std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
      f.seekg(-c.flip, std::ios::end);
      const char was = static_cast<char>(f.get());
      f.seekp(-c.flip, std::ios::end);
      f.put(static_cast<char>(was ^ 0x10));
    } else if (c.replaced.empty()) {
      const auto size = static_cast<long>(fs::file_size(file));
      fs::resize_file(file, static_cast<uintmax_t>(c.keep < 0 ? size + c.keep : c.keep));
    } else {
      std::ofstream(file, std::ios::binary | std::ios::trunc) << c.replaced;
    }
    EXPECT_FALSE(cache.has(svg, 16, 8) && c.flip < 0);  // a flipped bit is only caught by a read
    EXPECT_EQ(cache.load(svg, 16, 8), nullptr);
    ASSERT_TRUE(cache.store(svg, picture));
    SDL_Surface* got = cache.load(svg, 16, 8);
    ASSERT_NE(got, nullptr);
    EXPECT_TRUE(samePixels(got, picture));
    SDL_FreeSurface(got);
  }
  SDL_FreeSurface(picture);
}

// Every picture of the game, rasterised as it is drawn, comes back byte for byte from its
// packed form, the packed form is far smaller than the pixels, and any changed byte of the
// pixels' part is a miss.
TEST(PictureCodecTest, EveryGamePictureRoundTripsAndADamagedOneIsAMiss) {
  size_t raw = 0, packed = 0, pictures = 0;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(SPA_SOURCE_DIR) / "assets")) {
    if (entry.path().extension() != ".svg") continue;
    SCOPED_TRACE(entry.path().string());
    SDL_Surface* loaded = IMG_Load(entry.path().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, PictureCache::FORMAT, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(picture, nullptr);
    const std::string bytes = PictureCache::encode(picture->pixels, picture->pitch, picture->w, picture->h);
    ASSERT_FALSE(bytes.empty());
    SDL_Surface* back = PictureCache::decode(bytes.data(), bytes.size(), picture->w, picture->h);
    ASSERT_NE(back, nullptr);
    for (int y = 0; y < picture->h; ++y)
      ASSERT_EQ(std::memcmp(static_cast<Uint8*>(back->pixels) + y * back->pitch,
                            static_cast<Uint8*>(picture->pixels) + y * picture->pitch,
                            static_cast<size_t>(picture->w) * 4),
                0)
          << "row " << y;
    SDL_FreeSurface(back);
    // Straight into a texture's rows (padded here), and whether it is opaque, as the header
    // tells it: the same as the pixels say.
    const int pitch = picture->w * 4 + 12;
    std::vector<Uint8> rows(static_cast<size_t>(pitch) * static_cast<size_t>(picture->h), 0xAB);
    ASSERT_TRUE(
        PictureCache::decodeInto(bytes.data(), bytes.size(), picture->w, picture->h, rows.data(), pitch));
    bool opaque = true;
    for (int y = 0; y < picture->h; ++y) {
      const auto* want = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch;
      ASSERT_EQ(std::memcmp(rows.data() + static_cast<size_t>(y) * static_cast<size_t>(pitch), want,
                            static_cast<size_t>(picture->w) * 4),
                0)
          << "row " << y << " unpacked in place";
      for (int x = 0; x < picture->w; ++x)
        opaque = opaque && want[x * 4 + 3] == 255;  // ARGB8888: A is the high byte
    }
    EXPECT_EQ(PictureCache::opaque(bytes.data(), bytes.size()), opaque);
    EXPECT_FALSE(
        PictureCache::decodeInto(bytes.data(), bytes.size(), picture->w + 1, picture->h, rows.data(), pitch));
    // A byte changed at the start, the middle and the end of what follows the header.
    for (size_t at : {size_t(40), 40 + (bytes.size() - 40) / 2, bytes.size() - 1}) {
      std::string damaged = bytes;
      damaged[at] = static_cast<char>(damaged[at] ^ 0x04);
      SDL_Surface* got = PictureCache::decode(damaged.data(), damaged.size(), picture->w, picture->h);
      EXPECT_EQ(got, nullptr) << "byte " << at << " of " << bytes.size();
      SDL_FreeSurface(got);
      EXPECT_FALSE(PictureCache::decodeInto(damaged.data(), damaged.size(), picture->w, picture->h,
                                            rows.data(), pitch));
      EXPECT_FALSE(PictureCache::opaque(damaged.data(), damaged.size()));
    }
    // A file written before headers told the opacity (its flags 0, its pixels checked as then)
    // still reads and tells it from its pixels; a new header's opacity told wrong is a miss.
    std::string old = bytes;
    const uint32_t none = 0;
    std::memcpy(old.data() + 20, &none, sizeof none);
    const uint64_t check = hashBytes(old.data() + 40, old.size() - 40);
    std::memcpy(old.data() + 32, &check, sizeof check);
    EXPECT_EQ(PictureCache::opaque(old.data(), old.size()), opaque);
    SDL_Surface* fromOld = PictureCache::decode(old.data(), old.size(), picture->w, picture->h);
    EXPECT_NE(fromOld, nullptr);
    SDL_FreeSurface(fromOld);
    std::string wrong = bytes;
    wrong[20] = static_cast<char>(wrong[20] ^ 0x02);
    EXPECT_FALSE(PictureCache::opaque(wrong.data(), wrong.size()));
    SDL_Surface* fromWrong = PictureCache::decode(wrong.data(), wrong.size(), picture->w, picture->h);
    EXPECT_EQ(fromWrong, nullptr);
    SDL_FreeSurface(fromWrong);
    raw += static_cast<size_t>(picture->w) * static_cast<size_t>(picture->h) * 4;
    packed += bytes.size();
    ++pictures;
    SDL_FreeSurface(picture);
  }
  EXPECT_GT(pictures, 100u);
  if (PictureCache::packs()) {
    EXPECT_LT(packed * 8, raw);  // a fault that stores them plain
  }
}

TEST_F(PictureCacheTest, AFolderThatCannotBeMadeStoresNothingAndSaysSo) {
  fs::create_directories(folder.parent_path());
  std::ofstream(folder) << "a file where the folder should be";
  PictureCache cache(folder);
  SDL_Surface* picture = gradient(4, 4);
  EXPECT_FALSE(cache.store("<svg/>", picture));
  EXPECT_EQ(cache.load("<svg/>", 4, 4), nullptr);
  SDL_FreeSurface(picture);
}

TEST_F(PictureCacheTest, PruningKeepsWhatThisRunReadOrWroteAndRemovesTheRest) {
  SDL_Surface* picture = gradient(8, 8);
  {
    PictureCache earlier(folder);  // an older version of the game
    ASSERT_TRUE(earlier.store("<svg old/>", picture));
    ASSERT_TRUE(earlier.store("<svg kept/>", picture));
  }
  std::ofstream(folder / "notes.txt") << "not ours";
  PictureCache cache(folder);
  SDL_Surface* read = cache.load("<svg kept/>", 8, 8);  // read this run
  ASSERT_NE(read, nullptr);
  SDL_FreeSurface(read);
  ASSERT_TRUE(cache.store("<svg new/>", picture));  // written this run
  EXPECT_EQ(cache.prune(), 1);
  EXPECT_FALSE(fs::exists(cache.fileFor("<svg old/>", 8, 8)));
  EXPECT_TRUE(fs::exists(cache.fileFor("<svg kept/>", 8, 8)));
  EXPECT_TRUE(fs::exists(cache.fileFor("<svg new/>", 8, 8)));
  EXPECT_TRUE(fs::exists(folder / "notes.txt"));
  SDL_FreeSurface(picture);
}

// Whatever stands under a picture's name, a start reads it as fast as a miss: never waits on a
// pipe, never asks for the memory a sparse file claims, never reads a folder; what is plainly a
// damaged file of the cache's own is removed and made again, what is not ours is left alone.
TEST_F(PictureCacheTest, AnEntryOfAnyKindIsAHitOnlyWhenItIsAWholePicture) {
  const std::string svg = "<svg entry/>";
  SDL_Surface* picture = gradient(24, 12);
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;  // what stands under the picture's name
    bool hit;
    bool removed;      // taken away by the read
    bool storedAfter;  // the picture can then be kept again
    const char* said;  // a warning naming it, once; null: none
  };
  const auto goodFile = [&](const fs::path&) { PictureCache(folder).store(svg, picture); };
  const Case cases[] = {
      {"a good one", goodFile, true, false, true, nullptr},
      {"cut short",
       [&](const fs::path& f) {
         goodFile(f);
         fs::resize_file(f, fs::file_size(f) / 2);
       },
       false, false, true, nullptr},
      {"shorter than a header", [](const fs::path& f) { std::ofstream(f) << "SPAPIC3"; }, false, true, true,
       "not a picture of its size"},
      {"garbage", [](const fs::path& f) { std::ofstream(f) << std::string(5000, '\x5a'); }, false, false,
       true, nullptr},
      {"a terabyte, sparse",
       [](const fs::path& f) {
         const int fd = ::open(f.c_str(), O_WRONLY | O_CREAT, 0600);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(::ftruncate(fd, off_t(1) << 40), 0);
         ::close(fd);
       },
       false, true, true, "not a picture of its size"},
      {"an empty folder", [](const fs::path& f) { fs::create_directories(f); }, false, true, true,
       "removed the empty folder"},
      {"a folder with things in it",
       [](const fs::path& f) {
         fs::create_directories(f);
         std::ofstream(f / "keep.txt") << "someone's";
       },
       false, false, false, "a folder with things in it"},
      {"a named pipe nobody writes to", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
       false, false, false, "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = PictureCache(folder).fileFor(svg, 24, 12);
    c.make(file);
    LogCapture log;
    PictureCache cache(folder);
    const bool has = cache.has(svg, 24, 12);
    SDL_Surface* got = cache.load(svg, 24, 12);
    std::vector<Uint8> rows(24 * 4 * 12);
    const bool into = cache.loadInto(svg, 24, 12, rows.data(), 24 * 4);
    EXPECT_EQ(has, c.hit);
    EXPECT_EQ(got != nullptr, c.hit);
    EXPECT_EQ(into, c.hit);
    if (got) {
      EXPECT_TRUE(samePixels(got, picture));
    }
    SDL_FreeSurface(got);
    std::error_code ec;
    EXPECT_EQ(!fs::exists(fs::symlink_status(file, ec)), c.removed);
    if (c.said) {
      size_t lines = 0;
      for (const std::string& t : log.texts()) lines += t.find(c.said) != std::string::npos;
      EXPECT_EQ(lines, 1u) << "said once, however often it is read";
    } else {
      EXPECT_EQ(log.count(LogLevel::Warning), 0u);
    }
    // Rasterised again, it is kept, where the entry was the cache's own to replace.
    EXPECT_EQ(cache.store(svg, picture), c.storedAfter);
    EXPECT_EQ(cache.has(svg, 24, 12), c.storedAfter);
    if (!c.storedAfter) {
      EXPECT_TRUE(fs::exists(fs::symlink_status(file, ec))) << "left where it was";
    }
    EXPECT_EQ(cache.prune(), 0) << "nothing else to prune, and what is not a file is not pruned";
  }
  SDL_FreeSurface(picture);
}

TEST_F(PictureCacheTest, WhatAKilledWriterLeftIsRemovedWhenTheFolderIsOpened) {
  fs::create_directories(folder);
  SDL_Surface* picture = gradient(8, 8);
  {
    PictureCache earlier(folder);
    ASSERT_TRUE(earlier.store("<svg kept/>", picture));
  }
  // A process that has ended (its id is free), this process's own id (an earlier run that had
  // it), a writer still at work (the parent of this test), and names that only look alike.
  const pid_t ended = ::fork();
  if (ended == 0) std::_Exit(0);
  ASSERT_GT(ended, 0);
  ::waitpid(ended, nullptr, 0);
  const std::string base = "0123456789abcdef-8x8.pic.tmp";
  const std::string gone[] = {base + std::to_string(ended) + "-0", base + std::to_string(::getpid()) + "-7",
                              "fedcba9876543210-4x4.pic.tmp-x"};
  const std::string kept[] = {base + std::to_string(::getppid()) + "-3", "notes.tmp1", "0123-8x8.pic"};
  for (const std::string& name : gone) std::ofstream(folder / name) << "half a picture";
  for (const std::string& name : kept) std::ofstream(folder / name) << "kept";
  fs::create_directories(folder / (base + "1-0"));  // a folder is never a writer's leftover
  LogCapture log;
  PictureCache cache(folder);
  for (const std::string& name : gone) EXPECT_FALSE(fs::exists(folder / name)) << name;
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(folder / name)) << name;
  EXPECT_TRUE(fs::is_directory(folder / (base + "1-0")));
  EXPECT_TRUE(log.contains("removed 3 unfinished file(s)"));
  SDL_Surface* read = cache.load("<svg kept/>", 8, 8);
  EXPECT_NE(read, nullptr) << "the finished pictures stay";
  SDL_FreeSurface(read);
  // A leftover of a writer at work is taken too once it is an hour old.
  const fs::path old = folder / kept[0];
  fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(2));
  EXPECT_EQ(cache.removeLeftovers(), 1);
  EXPECT_FALSE(fs::exists(old));
  SDL_FreeSurface(picture);
}

// The disk the settings and photos live on is never filled by pictures that can be made again.
TEST_F(PictureCacheTest, BelowTheFreeSpaceFloorNothingIsWrittenAndThatIsSaidOnce) {
  SDL_Surface* picture = gradient(16, 16);
  LogCapture log;
  PictureCache cache(folder);
  cache.setFreeSpaceFloor(atomic_file::freeBytes(folder) + (uint64_t(1) << 40));
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(cache.store("<svg n='" + std::to_string(i) + "'/>", picture));
  EXPECT_FALSE(cache.writing());
  EXPECT_EQ(log.count(LogLevel::Warning), 1u);
  EXPECT_TRUE(log.contains("under the floor"));
  EXPECT_FALSE(fs::exists(folder) && !fs::is_empty(folder)) << "not a byte written";
  EXPECT_EQ(cache.load("<svg n='0'/>", 16, 16), nullptr);
  // With room, the same pictures are kept.
  PictureCache roomy(folder);
  roomy.setFreeSpaceFloor(0);
  EXPECT_TRUE(roomy.store("<svg n='0'/>", picture));
  EXPECT_EQ(PictureCache::FREE_SPACE_FLOOR, uint64_t(16) << 20) << "the default a build starts from";
  SDL_FreeSurface(picture);
}

// A disk that fills up during the first start: the write that fails leaves the picture that
// was there (or nothing), no temporary file, one line, and the cache stops writing.
TEST_F(PictureCacheTest, AFullDiskLeavesTheOldPictureAndStopsTheCacheWithOneLine) {
  SDL_Surface* before = gradient(32, 32);
  SDL_Surface* after = gradient(32, 32);
  SDL_FillRect(after, nullptr, SDL_MapRGBA(after->format, 9, 8, 7, 255));
  const std::string svg = "<svg edited='no'/>";
  struct Case {
    const char* what;
    WriteFunction writer;
  };
  const Case cases[] = {
      {"full after 30 bytes",
       [left = std::make_shared<size_t>(30)](int fd, const void* data, size_t size) -> ssize_t {
         if (*left == 0) {
           errno = ENOSPC;
           return -1;
         }
         const size_t n = std::min(size, *left);
         *left -= n;
         return ::write(fd, data, n);
       }},
      {"a stream that keeps 20 bytes and says it took all",
       [kept = std::make_shared<size_t>(20)](int fd, const void* data, size_t size) -> ssize_t {
         const size_t n = std::min(size, *kept);
         *kept -= n;
         if (n && ::write(fd, data, n) < 0) return -1;
         return ssize_t(size);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    ASSERT_TRUE(PictureCache(folder).store(svg, before));
    LogCapture log;
    PictureCache cache(folder);
    cache.setWriter(c.writer);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(cache.store(svg, after));
    SDL_Surface* got = cache.load(svg, 32, 32);
    ASSERT_NE(got, nullptr) << "the old picture is still there";
    EXPECT_TRUE(samePixels(got, before));
    SDL_FreeSurface(got);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
        << "no temporary file";
    EXPECT_EQ(log.count(LogLevel::Warning), 1u);
  }
  SDL_FreeSurface(before);
  SDL_FreeSurface(after);
}

}  // namespace
}  // namespace engine
