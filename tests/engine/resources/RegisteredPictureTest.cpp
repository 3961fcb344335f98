// Pictures registered during play from a PNG anywhere on disk (the photos the game takes):
// the path rules, a file not written yet, and that the assets' own sprites stay as they are.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

const fs::path FIXTURE_ROOT = fs::path(SPA_TEST_FIXTURES) / "resources" / "assets";

// A 6 x 4 orange PNG, as a photo the game wrote.
const unsigned char PHOTO[] = {137, 80,  78,  71,  13,  10,  26, 10, 0,  0,  0,   13,  73,  72,  68,
                               82,  0,   0,   0,   6,   0,   0,  0,  4,  8,  2,   0,   0,   0,   34,
                               102, 217, 20,  0,   0,   0,   18, 73, 68, 65, 84,  120, 156, 99,  248,
                               223, 192, 128, 134, 208, 249, 68, 11, 1,  0,  108, 239, 35,  233, 25,
                               239, 240, 10,  0,   0,   0,   0,  73, 69, 78, 68,  174, 66,  96,  130};

TEST(RegisteredPictureTest, APngOutsideTheAssetsBecomesALateSpriteUnderItsPath) {
  Resources resources(FIXTURE_ROOT);
  LogCapture log;
  // The process id keeps two runs of the test at the same time from writing to the same photo.
  const fs::path png = fs::temp_directory_path() / ("spa-photo-" + std::to_string(::getpid()) + ".png");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file. The bytes are therefore on disk before registerPicture reads the size from them.
  std::ofstream(png, std::ios::binary).write(reinterpret_cast<const char*>(PHOTO), sizeof PHOTO);
  // Nothing creates this file during the test. It stands first for a picture still being written,
  // then for a second file that tries to take a path.
  const fs::path notYet = fs::temp_directory_path() / ("spa-late-" + std::to_string(::getpid()) + ".png");

  const Sprite* photo = resources.registerPicture("Photos/Photo1", png);
  ASSERT_NE(photo, nullptr);
  EXPECT_TRUE(photo->late);
  EXPECT_FALSE(photo->svg);
  EXPECT_EQ(photo->file, png);
  EXPECT_EQ(photo->width, 6.0f) << "the size read from the file";
  EXPECT_EQ(photo->height, 4.0f);
  EXPECT_EQ(resources.sprite("Photos/Photo1"), photo) << "found by its path like any sprite";
  // The same path with the same file gives back the first sprite. The refused case below repeats
  // this path with notYet, so it is the differing file that makes the call fail.
  EXPECT_EQ(resources.registerPicture("Photos/Photo1", png), photo) << "the same file again: the same sprite";

  const Sprite* pending = resources.registerPicture("Photos/Photo2", notYet);
  ASSERT_NE(pending, nullptr) << "a file still being written";
  EXPECT_EQ(pending->width, 0.0f);
  EXPECT_TRUE(resources.loadedSprites().empty()) << "late pictures are not prepared with the assets";
  EXPECT_TRUE(log.lines().empty());

  struct Refused {
    const char* path;
    const char* why;
  };
  for (const Refused& r : {Refused{"LegSpa/Wax Stick", "an asset's path, not loaded yet"},
                           Refused{"Photos/Photo1", "another file under a taken path"},
                           Refused{"../outside", "a path leaving the asset folder"}}) {
    SCOPED_TRACE(r.why);
    // A capture of its own for each turn ties the count of one warning to this refusal alone.
    LogCapture refused;
    EXPECT_EQ(resources.registerPicture(r.path, notYet), nullptr);
    EXPECT_EQ(refused.lines().size(), 1u) << "one warning";
  }
  EXPECT_EQ(resources.sprite("Photos/Photo1"), photo) << "the photo there is kept";
  // The asset is loaded for the first time here, after its path was refused above. If that refusal
  // had left an entry behind, this lookup would find a late sprite.
  const Sprite* wax = resources.sprite("LegSpa/Wax Stick");
  ASSERT_NE(wax, nullptr);
  EXPECT_FALSE(wax->late) << "the asset is still the asset";
  fs::remove(png);
}

}  // namespace
