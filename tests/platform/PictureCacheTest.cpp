// Rasterised pictures on disk: what hits, what misses, and that a damaged file is only a miss.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/PictureCache.h"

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
    same = std::memcmp(static_cast<Uint8*>(ca->pixels) + y * ca->pitch, static_cast<Uint8*>(cb->pixels) + y * cb->pitch,
                       static_cast<size_t>(a->w) * 4) == 0;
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
      {"the same", svg, 37, 21, true},
      {"an edited SVG", svg + " ", 37, 21, false},
      {"another width", svg, 38, 21, false},
      {"another height", svg, 37, 20, false},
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
                            static_cast<Uint8*>(picture->pixels) + y * picture->pitch, static_cast<size_t>(picture->w) * 4),
                0)
          << "row " << y;
    SDL_FreeSurface(back);
    // Straight into a texture's rows (padded here), and whether it is opaque, told a little at
    // a time: the same as the pixels say.
    const int pitch = picture->w * 4 + 12;
    std::vector<Uint8> rows(static_cast<size_t>(pitch) * static_cast<size_t>(picture->h), 0xAB);
    ASSERT_TRUE(PictureCache::decodeInto(bytes.data(), bytes.size(), picture->w, picture->h, rows.data(), pitch));
    bool opaque = true;
    for (int y = 0; y < picture->h; ++y) {
      const auto* want = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch;
      ASSERT_EQ(std::memcmp(rows.data() + static_cast<size_t>(y) * static_cast<size_t>(pitch), want,
                            static_cast<size_t>(picture->w) * 4),
                0)
          << "row " << y << " unpacked in place";
      for (int x = 0; x < picture->w; ++x) opaque = opaque && want[x * 4 + 3] == 255;  // ARGB8888: A is the high byte
    }
    EXPECT_EQ(PictureCache::opaque(bytes.data(), bytes.size()), opaque);
    EXPECT_FALSE(PictureCache::decodeInto(bytes.data(), bytes.size(), picture->w + 1, picture->h, rows.data(), pitch));
    // A byte changed at the start, the middle and the end of what follows the header.
    for (size_t at : {size_t(40), 40 + (bytes.size() - 40) / 2, bytes.size() - 1}) {
      std::string damaged = bytes;
      damaged[at] = static_cast<char>(damaged[at] ^ 0x04);
      SDL_Surface* got = PictureCache::decode(damaged.data(), damaged.size(), picture->w, picture->h);
      EXPECT_EQ(got, nullptr) << "byte " << at << " of " << bytes.size();
      SDL_FreeSurface(got);
      EXPECT_FALSE(PictureCache::decodeInto(damaged.data(), damaged.size(), picture->w, picture->h, rows.data(), pitch));
      EXPECT_FALSE(PictureCache::opaque(damaged.data(), damaged.size()));
    }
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

}  // namespace
}  // namespace engine
