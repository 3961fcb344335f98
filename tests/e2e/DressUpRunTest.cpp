// Dressing the character up and taking a photo, played end to end with the pointer, headless.

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameRun.h"

namespace {

namespace fs = std::filesystem;
using e2e::Outcome;
using e2e::runGame;
using e2e::writeFile;

const fs::path SOURCE = SPA_SOURCE_DIR;

using DressUpRunTest = e2e::GameRunTest;
struct Pixel {
  int r = 0, g = 0, b = 0;
};

// A picture's pixels, to probe and to compare.
class Picture {
 public:
  explicit Picture(const fs::path& png) {
    if (SDL_Surface* loaded = IMG_Load(png.c_str())) {
      surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(loaded);
    }
  }
  ~Picture() { SDL_FreeSurface(surface_); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  bool loaded() const { return surface_ != nullptr; }
  int width() const { return surface_ ? surface_->w : 0; }
  int height() const { return surface_ ? surface_->h : 0; }
  Pixel at(int x, int y) const {
    const auto* p = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return {p[0], p[1], p[2]};
  }

 private:
  SDL_Surface* surface_ = nullptr;
};

bool near(Pixel a, Pixel b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

struct Box {
  int x0, y0, x1, y1;
};

// The share of a box's pixels (probed every 4th) that differ between two pictures.
double changedShare(const Picture& a, const Picture& b, Box box) {
  int changed = 0, probed = 0;
  for (int y = box.y0; y < box.y1; y += 4)
    for (int x = box.x0; x < box.x1; x += 4, ++probed) changed += !near(a.at(x, y), b.at(x, y), 24);
  return probed ? static_cast<double>(changed) / probed : 0;
}

// A tap at a point of the 1280 x 720 view.
std::string tap(double at, int x, int y) {
  std::ostringstream s;
  s << "at " << at << " press " << x << " " << y << "\nwait 0.1\nrelease " << x << " " << y << "\n";
  return s.str();
}

// Where things are on the character screen, in view pixels.
constexpr int CAMERA_X = 1200, CAMERA_Y = 90, ALBUM_X = 1060, ALBUM_Y = 90;
const Box POPUP_TOP{560, 50, 900, 90};  // the popup's panel above its first row, right of the hat

const Box STICKER{140, 500, 260, 620};  // where the sticker is dropped, clear of the worn items

TEST_F(DressUpRunTest, EachWardrobeListIsWornAndAPhotoOfItLandsInTheAlbum) {
  struct Wardrobe {
    const char* list;
    int buttonX, buttonY;  // its button beside the girl
    int cellX, cellY;      // the cell picked
    Box worn;              // where the item sits on the girl
  };
  const std::vector<Wardrobe> lists{
      {"hat", 730, 235, 836, 174, {330, 40, 450, 200}},       // the third hat: a tall top hat
      {"glasses", 730, 370, 640, 370, {280, 330, 500, 390}},  // the fifth glasses
      {"beard", 730, 505, 444, 174, {310, 540, 470, 640}},    // the first beard style
  };
  std::string script = tap(1, 640, 585);  // consent OK
  script += tap(2.5, 640, 510);           // main menu play: the character screen
  script += "at 3.5 screenshot bare\n";
  double t = 4;
  for (const Wardrobe& w : lists) {
    script += tap(t, w.buttonX, w.buttonY);
    script += "at " + std::to_string(t + 0.8) + " screenshot open-" + w.list + "\n";
    script += tap(t + 1, w.cellX, w.cellY);
    script += "at " + std::to_string(t + 2) + " screenshot worn-" + w.list + "\n";
    t += 2.5;
  }
  // A sticker dragged from the grid onto the picture, where it stays.
  script += tap(t, 870, 100);
  script += "at " + std::to_string(t + 1) + " drag 640 184 200 560 0.6\n";
  script += "at " + std::to_string(t + 2) + " screenshot stickered\n";
  t += 2.5;
  script += tap(t, CAMERA_X, CAMERA_Y);
  script += tap(t + 1.5, ALBUM_X, ALBUM_Y);
  script += "at " + std::to_string(t + 2.3) + " screenshot album\n";
  script += "at " + std::to_string(t + 2.4) + " quit\n";
  writeFile(dir / "dressup.txt", script);
  // Without adverts: the photo's test with a banner is below.
  const Outcome r = run({"--headless", "--no-ads", "--seed", "4", "--data-dir", (dir / "data").string(),
                         "--script", (dir / "dressup.txt").string(), "--screenshots", dir.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("[info] Hat/hat_3"), std::string::npos) << "the hat's log line";

  const Picture bare(dir / "bare.png");
  ASSERT_TRUE(bare.loaded());
  for (const Wardrobe& w : lists) {
    SCOPED_TRACE(w.list);
    const Picture open(dir / (std::string("open-") + w.list + ".png"));
    const Picture worn(dir / (std::string("worn-") + w.list + ".png"));
    ASSERT_TRUE(open.loaded() && worn.loaded());
    EXPECT_GT(changedShare(bare, open, POPUP_TOP), 0.9) << "the popup slid in over the screen";
    EXPECT_LT(changedShare(bare, worn, POPUP_TOP), 0.05) << "and out again, parked off screen";
    EXPECT_GT(changedShare(bare, worn, w.worn), 0.25) << "the item is worn";
  }

  // The photo: saved in the screenshot folder under the data folder, of the dressed-up girl
  // without the camera's buttons, and shown in the album's first cell.
  const fs::path photoFile = dir / "data" / "Sparkle Spa" / "Photo1.png";
  EXPECT_NE(r.err.find("photo " + photoFile.string()), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(photoFile.string() + ".part")) << "written beside and renamed into place";
  const Picture photo(photoFile);
  ASSERT_TRUE(photo.loaded());
  ASSERT_EQ(photo.width(), 1280);
  ASSERT_EQ(photo.height(), 720);
  const Picture worn(dir / "worn-beard.png");
  for (const Wardrobe& w : lists)
    EXPECT_LT(changedShare(worn, photo, w.worn), 0.05) << w.list << " in the photo";
  const Picture stickered(dir / "stickered.png");
  ASSERT_TRUE(stickered.loaded());
  EXPECT_GT(changedShare(worn, stickered, STICKER), 0.25) << "the sticker is on the picture";
  EXPECT_LT(changedShare(worn, stickered, POPUP_TOP), 0.05) << "and the popup out of the way";
  EXPECT_LT(changedShare(stickered, photo, STICKER), 0.05) << "the sticker in the photo";
  EXPECT_GT(changedShare(worn, photo, {CAMERA_X - 40, CAMERA_Y - 40, CAMERA_X + 40, CAMERA_Y + 40}), 0.5)
      << "the camera button is left out of the photo";
  // The album's first cell: a 256 x 144 copy of the photo centred at (340, 243).
  const Picture album(dir / "album.png");
  ASSERT_TRUE(album.loaded());
  int matching = 0, probed = 0;
  for (int y = 20; y < 700; y += 40)
    for (int x = 20; x < 1260; x += 40, ++probed)
      matching += near(album.at(212 + x / 5, 171 + y / 5), photo.at(x, y), 48);
  EXPECT_GT(matching, probed * 8 / 10) << matching << " of " << probed << " probes match the photo";
}

// A photo is a keepsake of the scene only: taken on the character screen while the test banner
// shows, it has the room and the girl as the screen shows them, the room where the banner was
// (as a run without adverts shows it), and none of the buttons.
TEST_F(DressUpRunTest, APhotoTakenWhileABannerShowsHasNeitherTheBannerNorAnyButton) {
  std::string script = tap(1, 640, 585) + tap(2.5, 640, 510);  // consent, then the character screen
  script += "at 4 screenshot screen\n";
  script += tap(4.5, CAMERA_X, CAMERA_Y);
  script += "at 6 quit\n";
  writeFile(dir / "photo.txt", script);
  auto play = [&](const std::string& name, bool adverts) {
    std::vector<std::string> flags{"--headless",
                                   "--seed",
                                   "4",
                                   "--data-dir",
                                   (dir / name).string(),
                                   "--script",
                                   (dir / "photo.txt").string(),
                                   "--screenshots",
                                   (dir / name).string()};
    if (!adverts) flags.push_back("--no-ads");
    const Outcome r = run(flags);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
  };
  play("ads", true);
  play("no-ads", false);
  const Picture screen(dir / "ads/screen.png"), plain(dir / "no-ads/screen.png");
  const Picture photo(dir / "ads/Sparkle Spa/Photo1.png");
  ASSERT_TRUE(screen.loaded() && plain.loaded() && photo.loaded());

  const Box band{0, 660, 1280, 720};  // the banner's 64 pixels at the bottom edge
  EXPECT_GT(changedShare(plain, screen, band), 0.5) << "the banner showed on the screen";
  EXPECT_LT(changedShare(plain, photo, band), 0.05) << "the photo has the room there, not the banner";
  EXPECT_LT(changedShare(screen, photo, {250, 300, 530, 500}), 0.05)
      << "the girl's face as the screen shows it";
  const std::vector<std::pair<const char*, Box>> buttons{
      {"play", {860, 320, 1020, 480}},  {"rate", {1150, 558, 1210, 618}},  {"character", {700, 70, 760, 130}},
      {"sticker", {840, 70, 900, 130}}, {"hat", {700, 205, 760, 265}},     {"glasses", {700, 340, 760, 400}},
      {"beard", {700, 475, 760, 535}},  {"camera", {1170, 60, 1230, 120}}, {"album", {1035, 65, 1085, 115}},
  };
  for (const auto& [name, box] : buttons)
    EXPECT_GT(changedShare(screen, photo, box), 0.5) << name << " in the photo";
}

// Every screen is drawn in its final state from its first frame: the outfit on (not the bare
// layout for a frame, while the screen had not started), and on a treatment no flash of the
// camera's buttons (they come with Next). Each screen's first frame is compared with one half a
// second later, in a run wearing a hat, glasses and a beard and in a run wearing nothing: the
// outfit is where those two later frames differ.
TEST_F(DressUpRunTest, EveryScreenShowsItsFinalStateOnItsFirstFrame) {
  struct Screen {
    const char* name;
    int x, y;     // the tap that builds it (after the back key, on a treatment), or the key
    bool face;    // whether it shows her head, and so the outfit
    bool camera;  // whether the camera's buttons wait for Next there
  };
  const std::vector<Screen> screens{
      {"character", 640, 510, true, false},     // the main menu's play
      {"facetreatment", 940, 400, true, true},  // the character screen's play
      {"facespa", 490, 380, true, true},        // the level cards, after the back key
      {"legspa", 790, 380, false, true},       {"bodyspa", 1090, 380, false, true},
  };
  std::string script;
  double t = 1;
  for (size_t i = 0; i < screens.size(); ++i) {
    const Screen& s = screens[i];
    if (i >= 2) script += "at " + std::to_string(t - 0.5) + " key back\n";  // to the level selection
    script += "at " + std::to_string(t) + " press " + std::to_string(s.x) + " " + std::to_string(s.y) + "\n";
    script += "at " + std::to_string(t + 0.1) + " release " + std::to_string(s.x) + " " +
              std::to_string(s.y) + "\n";
    script +=
        "at " + std::to_string(t + 0.1) + " screenshot " + s.name + "-first\n";  // the frame that built it
    script += "at " + std::to_string(t + 0.6) + " screenshot " + s.name + "-later\n";
    t += 1.5;
  }
  script += "at " + std::to_string(t) + " quit\n";
  writeFile(dir / "frames.txt", script);
  for (const char* run : {"dressed", "bare"}) {
    writeFile(dir / run / "data" / "settings.json",
              std::string(run) == "dressed" ? R"({"isGDPRInit": 1, "Hat": 3, "Glasses": 5, "BeardStyle": 1})"
                                            : R"({"isGDPRInit": 1})");
    const Outcome r =
        this->run({"--headless", "--no-ads", "--seed", "3", "--data-dir", (dir / run / "data").string(),
                   "--script", (dir / "frames.txt").string(), "--screenshots", (dir / run).string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
  }
  const Box buttons{760, 300, 1030, 420};  // the camera and album buttons on a treatment
  for (const Screen& s : screens) {
    SCOPED_TRACE(s.name);
    const Picture first(dir / "dressed" / (std::string(s.name) + "-first.png"));
    const Picture later(dir / "dressed" / (std::string(s.name) + "-later.png"));
    const Picture bare(dir / "bare" / (std::string(s.name) + "-later.png"));
    ASSERT_TRUE(first.loaded() && later.loaded() && bare.loaded());
    // The outfit's pixels (probed every 4th): on the first frame as on the later one.
    int outfit = 0, shown = 0;
    for (int y = 0; y < later.height(); y += 4)
      for (int x = 0; x < later.width(); x += 4)
        if (!near(later.at(x, y), bare.at(x, y), 24)) {
          ++outfit;
          shown += near(first.at(x, y), later.at(x, y), 24);
        }
    if (s.face) {
      ASSERT_GT(outfit, 500) << "the outfit shows on this screen";
      EXPECT_GT(shown, outfit * 9 / 10)
          << shown << " of the outfit's " << outfit << " probes on the first frame";
    }
    if (s.camera) {
      EXPECT_LT(changedShare(first, later, buttons), 0.05) << "no camera buttons on the first frame";
    }
  }
}

}  // namespace
