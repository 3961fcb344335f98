// The game on a small disk that is all but full (a 3 MiB tmpfs with 60 KiB left): the picture
// cache writes nothing and says so once, the settings are still saved, a photo that does not fit
// is one warning and no file (no cut-off PNG under its name, nothing under a temporary one), an
// earlier photo stays byte for byte, and the album shows no empty frame for it. Mounting needs
// root; elsewhere the test is skipped (the same cases run on a fake full disk in
// ScreenCaptureTest and PictureCacheTest). About two seconds.

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "GameRun.h"

namespace {

namespace fs = std::filesystem;
using e2e::readFile;
using e2e::writeFile;

std::string tap(double at, int x, int y) {
  return "at " + std::to_string(at) + " press " + std::to_string(x) + " " + std::to_string(y) +
         "\nwait 0.1\nrelease " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

class FullDiskRunTest : public e2e::GameRunTest {
 protected:
  fs::path disk;
  bool mounted = false;
  void SetUp() override {
    GameRunTest::SetUp();
    disk = dir / "disk";
    fs::create_directories(disk);
    mounted = ::mount("tmpfs", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=3m") == 0;
  }
  void TearDown() override {
    if (mounted) ::umount2(disk.c_str(), MNT_DETACH);
    GameRunTest::TearDown();
  }
};

TEST_F(FullDiskRunTest, APhotoThatDoesNotFitLeavesNoBrokenFileAndTheSettingsAreSaved) {
  if (!mounted) GTEST_SKIP() << "no tmpfs can be mounted here (not root)";
  const std::string earlier = "an earlier run's photo";
  writeFile(disk / "Sparkle Spa/Photo1.png", earlier);
  {
    std::ofstream filler(disk / "filler", std::ios::binary);
    const std::string block(4096, '\0');
    for (int i = 0; i < (3 << 20) / 4096; ++i) filler.write(block.data(), std::streamsize(block.size()));
  }
  fs::resize_file(disk / "filler", fs::file_size(disk / "filler") - (60 << 10));  // 60 KiB free
  std::string script = tap(1, 640, 585) + tap(2.5, 640, 510);  // consent, the character screen
  script += tap(4, 1200, 90);                                  // the camera
  script += tap(5.5, 1060, 90);                                // the album
  script += "at 6.5 screenshot album\nat 7 quit\n";
  writeFile(dir / "photo.txt", script);
  const e2e::Outcome r = run({"--headless", "--no-ads", "--data-dir", disk.string(), "--script",
                              (dir / "photo.txt").string(), "--screenshots", dir.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto count = [&](const std::string& fragment) {
    size_t n = 0;
    for (size_t at = r.err.find(fragment); at != std::string::npos; at = r.err.find(fragment, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("picture cache: "), 1u) << "the cache stood back, said once\n" << r.err;
  EXPECT_FALSE(fs::exists(disk / "pictures") && !fs::is_empty(disk / "pictures"));
  EXPECT_EQ(count("Photo2.png not saved"), 1u) << r.err;
  EXPECT_EQ(count("libpng"), 0u) << r.err;
  EXPECT_EQ(count("screenshot " + (disk / "Sparkle Spa/Photo2.png").string()), 0u) << "never logged as saved";
  EXPECT_NE(r.err.find("album: Photo2.png was not saved; it is left out"), std::string::npos) << r.err;
  std::set<std::string> photos;
  for (const auto& e : fs::directory_iterator(disk / "Sparkle Spa"))
    photos.insert(e.path().filename().string());
  EXPECT_EQ(photos, std::set<std::string>{"Photo1.png"}) << "no cut-off photo, no .part";
  EXPECT_EQ(readFile(disk / "Sparkle Spa/Photo1.png"), earlier);
  EXPECT_NE(readFile(disk / "settings.json").find("isGDPRInit"), std::string::npos)
      << "the consent was saved";
}

}  // namespace
