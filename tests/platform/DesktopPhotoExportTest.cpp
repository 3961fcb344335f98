// A grown-up's copy of a photo on a desktop: into the Pictures folder, never over a file that
// is there, never half-written, and nothing outside the folder whatever the name says.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "engine/base/Log.h"
#include "platform/desktop/DesktopPhotoExport.h"

namespace {

namespace fs = std::filesystem;
using engine::platform::DesktopPhotoExport;

// A file that cannot be opened reads as empty text, so a missing copy shows as a failed comparison
// and not as an exception.
std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The folders come first because an ofstream makes none. The stream is a temporary that closes at
// the end of its statement, so the text is in the file before an export reads it.
void writeAll(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// The iterator's order is unspecified, hence a set. Hidden files are listed too, so a leftover
// under a dotted name would show. The folder must exist, or the iterator throws.
std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.insert(e.path().filename().string());
  return out;
}

class DesktopPhotoExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps runs at the same time apart; the removal clears what an earlier run
    // with the same id left.
    dir = fs::temp_directory_path() / ("spa-photo-export-" + std::to_string(getpid()));
    fs::remove_all(dir);
    writeAll(dir / "data/Photo1.png", "first photo");
    writeAll(dir / "data/Photo2.png", "second photo");
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(DesktopPhotoExportTest, ANameTakenGetsTheNextNumberAndTheFileThereIsKept) {
  const fs::path pictures = dir / "Pictures";
  writeAll(pictures / "Sparkle Spa 1.png", "the user's own");
  DesktopPhotoExport out(pictures);
  engine::LogCapture log;
  // Two exports ask for the taken name: the first moves on to (2), the second finds that taken too
  // and gets (3). The third asks for a free name and keeps it without a number.
  ASSERT_TRUE(out.exportPhoto(dir / "data/Photo1.png", "Sparkle Spa 1.png"));
  ASSERT_TRUE(out.exportPhoto(dir / "data/Photo2.png", "Sparkle Spa 1.png"));
  ASSERT_TRUE(out.exportPhoto(dir / "data/Photo2.png", "Sparkle Spa 2.png"));
  EXPECT_EQ(readAll(pictures / "Sparkle Spa 1.png"), "the user's own");
  EXPECT_EQ(readAll(pictures / "Sparkle Spa 1 (2).png"), "first photo");
  EXPECT_EQ(readAll(pictures / "Sparkle Spa 1 (3).png"), "second photo");
  EXPECT_EQ(readAll(pictures / "Sparkle Spa 2.png"), "second photo");
  // Whole files only: no temporary file is left beside them.
  EXPECT_EQ(namesIn(pictures), (std::set<std::string>{"Sparkle Spa 1.png", "Sparkle Spa 1 (2).png",
                                                      "Sparkle Spa 1 (3).png", "Sparkle Spa 2.png"}));
  // The log gives the name the file really got, not the one asked for.
  EXPECT_TRUE(log.contains("photo: saved to " + (pictures / "Sparkle Spa 1 (2).png").string()));
}

TEST_F(DesktopPhotoExportTest, NothingIsWrittenForABadNameOrAPhotoThatCannotBeRead) {
  const fs::path pictures = dir / "Pictures";
  fs::create_directories(pictures);
  DesktopPhotoExport out(pictures);
  engine::LogCapture log;
  // The first five rows name a photo that exists, so the refusal must come from the name; the last
  // has a good name, so it must come from the photo.
  const struct {
    fs::path photo;
    std::string name;
  } cases[] = {
      {dir / "data/Photo1.png", "../Sparkle Spa 1.png"},
      {dir / "data/Photo1.png", "sub/Sparkle Spa 1.png"},
      {dir / "data/Photo1.png", ".Sparkle Spa 1.png"},
      {dir / "data/Photo1.png", ""},
      {dir / "data/Photo1.png", "Sparkle\nSpa.png"},
      {dir / "data/Photo9.png", "Sparkle Spa 9.png"},  // no such photo
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(out.exportPhoto(c.photo, c.name));
  }
  EXPECT_TRUE(namesIn(pictures).empty());
  // Where "../" would have led from Pictures, which the listing of that folder cannot show.
  EXPECT_FALSE(fs::exists(dir / "Sparkle Spa 1.png"));
  EXPECT_EQ(log.count(engine::LogLevel::Warning), std::size(cases));
}

TEST_F(DesktopPhotoExportTest, ThePicturesFolderIsXdgsWhenAbsoluteElseHomes) {
  const char* oldXdg = std::getenv("XDG_PICTURES_DIR");
  const char* oldHome = std::getenv("HOME");
  // Copied before the first setenv, which may invalidate what getenv returned; after that the two
  // pointers only tell whether the variable was set. The checks below are EXPECTs, so a failed one
  // still goes on to the lines that put the environment back.
  const std::string keptXdg = oldXdg ? oldXdg : "", keptHome = oldHome ? oldHome : "";
  setenv("HOME", (dir / "home").c_str(), 1);
  setenv("XDG_PICTURES_DIR", (dir / "xdg").c_str(), 1);
  EXPECT_EQ(DesktopPhotoExport::picturesFolder(), dir / "xdg");
  setenv("XDG_PICTURES_DIR", "relative/Pictures", 1);
  EXPECT_EQ(DesktopPhotoExport::picturesFolder(), dir / "home/Pictures");
  unsetenv("XDG_PICTURES_DIR");
  // The folder is made when missing, and the default export finds it.
  DesktopPhotoExport out;
  engine::LogCapture log;
  EXPECT_TRUE(out.exportPhoto(dir / "data/Photo1.png", "Sparkle Spa 1.png"));
  EXPECT_EQ(readAll(dir / "home/Pictures/Sparkle Spa 1.png"), "first photo");
  if (oldXdg) setenv("XDG_PICTURES_DIR", keptXdg.c_str(), 1);
  // HOME was changed above whether or not it had been set, so it is removed again if it was not
  // there at first.
  setenv("HOME", keptHome.c_str(), 1);
  if (!oldHome) unsetenv("HOME");
}

}  // namespace
