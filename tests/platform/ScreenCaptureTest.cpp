// Saving the drawn frame as a PNG: at the largest multiplier the cap allows, written off the
// main thread in the order asked, the same picture as the frame; a folder that cannot be
// written is a warning and nothing more.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "platform/sdl/SdlServices.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SDL_Color pixelAt(SDL_Surface* s, int x, int y) {
  SDL_Color c{};
  const Uint32 p = *reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4);
  SDL_GetRGBA(p, s->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

class ScreenCaptureTest : public ::testing::Test {
 protected:
  fs::path folder = fs::temp_directory_path() / ("spa-capture-" + std::to_string(getpid()));
  SurfacePtr target;
  SDL_Renderer* renderer = nullptr;

  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    target.reset(SDL_CreateRGBSurfaceWithFormat(0, 160, 90, 32, SDL_PIXELFORMAT_RGBA32));
    renderer = SDL_CreateSoftwareRenderer(target.get());
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    // A frame whose left half is pink and right half mint.
    SDL_SetRenderDrawColor(renderer, 0xFF, 0x8F, 0xB1, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderDrawColor(renderer, 0x8F, 0xE3, 0xCF, 255);
    const SDL_Rect right{80, 0, 80, 90};
    SDL_RenderFillRect(renderer, &right);
  }
  void TearDown() override {
    SDL_DestroyRenderer(renderer);
    target.reset();
    std::error_code ec;
    fs::remove_all(folder, ec);
    SDL_Quit();
  }
  SurfacePtr load(const fs::path& file) { return SurfacePtr(IMG_Load(file.string().c_str())); }
};

TEST_F(ScreenCaptureTest, APictureAsksForFiftyTimesAndGetsTheLargestThatFits) {
  LogCapture log;
  {
    platform::SdlScreenCapture capture(renderer);
    capture.setView({0, 0, 160, 90});
    capture.setMaxSide(1000);  // 6 times 160 is the most that fits
    ASSERT_TRUE(capture.save(folder / "Screenshot1.png", 50));
    ASSERT_TRUE(capture.save(folder / "plain.png"));
    capture.waitWritten();
  }
  SurfacePtr big = load(folder / "Screenshot1.png");
  ASSERT_TRUE(big) << IMG_GetError();
  EXPECT_EQ(big->w, 960);
  EXPECT_EQ(big->h, 540);
  SurfacePtr plain = load(folder / "plain.png");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->w, 160);
  // Scaled down, the big picture is the frame: pink on the left, mint on the right.
  for (auto [x, y, r, g, b] :
       {std::tuple{100, 270, 0xFF, 0x8F, 0xB1}, std::tuple{860, 270, 0x8F, 0xE3, 0xCF}}) {
    SDL_Color c = pixelAt(big.get(), x, y);
    EXPECT_NEAR(c.r, r, 2);
    EXPECT_NEAR(c.g, g, 2);
    EXPECT_NEAR(c.b, b, 2);
    EXPECT_EQ(c.a, 255);
  }
  EXPECT_TRUE(log.contains("(960x540)")) << "the size used is logged";
  EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Error), 0u);
}

TEST_F(ScreenCaptureTest, AFolderThatCannotBeWrittenIsOneWarning) {
  LogCapture log;
  platform::SdlScreenCapture capture(renderer);
  capture.setView({0, 0, 160, 90});
  ASSERT_TRUE(capture.capture("/proc/no-such-place/Screenshot1.png", 1));
  EXPECT_TRUE(capture.flush()) << "the frame was read; the write fails on the writer";
  capture.waitWritten();
  EXPECT_EQ(log.count(LogLevel::Warning), 1u);
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
  // The capture service goes on: the next picture is written.
  ASSERT_TRUE(capture.save(folder / "next.png"));
  capture.waitWritten();
  EXPECT_TRUE(fs::exists(folder / "next.png"));
}

TEST_F(ScreenCaptureTest, WhatAKilledWriterLeftHalfWrittenIsTakenAway) {
  fs::create_directories(folder / "inner");
  for (const char* name :
       {"Photo3.png.part", "Photo4.png.part", "Photo2.png", "notes.txt", "inner/Photo9.png.part"})
    std::ofstream(folder / name) << "half";
  LogCapture log;
  {
    platform::SdlScreenCapture capture(renderer);
    capture.setView({0, 0, 160, 90});
    ASSERT_TRUE(capture.save(folder / "Photo5.png"));
    capture.waitWritten();
  }
  EXPECT_TRUE(fs::exists(folder / "Photo5.png"));
  EXPECT_FALSE(fs::exists(folder / "Photo3.png.part"));
  EXPECT_FALSE(fs::exists(folder / "Photo4.png.part"));
  // Only the folder written to, and only unfinished pictures.
  for (const char* kept : {"Photo2.png", "notes.txt", "inner/Photo9.png.part"})
    EXPECT_TRUE(fs::exists(folder / kept)) << kept;
  EXPECT_TRUE(log.contains("removed the unfinished Photo3.png.part"));
  EXPECT_EQ(log.count(LogLevel::Warning), 0u);
}

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A photo on a disk that is full, or fills up while the photo is written: the photo that was
// there is kept byte for byte, a new one is not there at all (no cut-off PNG under its name,
// nothing under a temporary one), the writer says so once per photo, and the capture tells
// the album the photo failed. A disk with room again takes the next photo.
TEST_F(ScreenCaptureTest, APhotoOnAFullDiskLeavesNoBrokenPhotoAndTheOldOneIntact) {
  const std::string encoded = [&] {
    SurfacePtr frame(SDL_CreateRGBSurfaceWithFormat(0, 160, 90, 32, SDL_PIXELFORMAT_RGBA32));
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, frame->pixels, frame->pitch);
    return platform::SdlScreenCapture::encodePng(frame.get());
  }();
  ASSERT_GT(encoded.size(), 200u);
  struct Case {
    const char* what;
    size_t room;     // bytes the disk takes before it is full
    bool tellsFull;  // false: the stream says it took everything (as an encoder's stream may)
  };
  const Case cases[] = {{"full", 0, true},
                        {"full after 100 bytes", 100, true},
                        {"full one byte short", encoded.size() - 1, true},
                        {"a stream that keeps half and says nothing", encoded.size() / 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder);
    const fs::path old = folder / "Screenshot1.png", fresh = folder / "Photo2.png";
    {
      LogCapture quiet;
      platform::SdlScreenCapture good(renderer);
      good.setView({0, 0, 160, 90});
      ASSERT_TRUE(good.save(old));
      good.waitWritten();
    }
    const std::string oldBytes = bytesOf(old);
    ASSERT_FALSE(oldBytes.empty());
    LogCapture log;
    platform::SdlScreenCapture capture(renderer);
    capture.setView({0, 0, 160, 90});
    auto room = std::make_shared<size_t>(c.room);
    capture.setWriter([room, tells = c.tellsFull](int fd, const void* data, size_t size) -> ssize_t {
      const size_t n = std::min(size, *room);
      *room -= n;
      if (n == 0 && tells) {
        errno = ENOSPC;
        return -1;
      }
      if (n && ::write(fd, data, n) < 0) return -1;
      return tells ? ssize_t(n) : ssize_t(size);
    });
    ASSERT_TRUE(capture.save(old));  // a developer's screenshot taken again under its number
    ASSERT_TRUE(capture.save(fresh));
    capture.waitWritten();
    EXPECT_EQ(bytesOf(old), oldBytes) << "the old file is as it was";
    EXPECT_FALSE(fs::exists(fresh)) << "no broken photo";
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no .part left";
    EXPECT_EQ(capture.state(old), ScreenCapture::State::Failed);
    EXPECT_EQ(capture.state(fresh), ScreenCapture::State::Failed);
    EXPECT_EQ(log.count(LogLevel::Warning), 2u) << "one line a photo";
    EXPECT_FALSE(log.contains("screenshot " + fresh.string())) << "never logged as saved";
    // Room again: the next photo is written whole.
    capture.setWriter({});
    ASSERT_TRUE(capture.save(fresh));
    EXPECT_NE(capture.state(fresh), ScreenCapture::State::Failed);
    capture.waitWritten();
    EXPECT_EQ(capture.state(fresh), ScreenCapture::State::Written);
    SurfacePtr back = load(fresh);
    ASSERT_TRUE(back) << IMG_GetError();
    EXPECT_EQ(back->w, 160);
  }
}

TEST_F(ScreenCaptureTest, TheEncodedPhotoIsAWholePngOfTheFrame) {
  SurfacePtr frame(SDL_CreateRGBSurfaceWithFormat(0, 160, 90, 32, SDL_PIXELFORMAT_RGBA32));
  ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, frame->pixels, frame->pitch), 0);
  const std::string png = platform::SdlScreenCapture::encodePng(frame.get());
  SDL_RWops* rw = SDL_RWFromConstMem(png.data(), int(png.size()));
  SurfacePtr back(IMG_Load_RW(rw, 1));
  ASSERT_TRUE(back) << IMG_GetError();
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(back.get(), SDL_PIXELFORMAT_RGBA32, 0));
  const SDL_Color left = pixelAt(rgba.get(), 10, 45), right = pixelAt(rgba.get(), 150, 45);
  EXPECT_EQ(left.r, 0xFF);
  EXPECT_EQ(left.g, 0x8F);
  EXPECT_EQ(right.r, 0x8F);
  EXPECT_EQ(right.g, 0xE3);
  EXPECT_EQ(platform::SdlScreenCapture::encodePng(nullptr), "")
      << "nothing to encode is no PNG, not an empty one";
}

}  // namespace
