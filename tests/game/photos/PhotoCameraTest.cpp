// The photo keepsake on a headless world with the game's real camera piece: photo numbers, the
// capture and what the child sees after it (flash, thumbnail flight), the buttons coming with
// Next, and the album's grid.

#include "game/photos/PhotoCamera.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Services.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layout.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "game/GameTestWorld.h"
#include "game/audio/SoundManager.h"
#include "game/core/BuildSettings.h"
#include "game/photos/PhotoAlbum.h"
#include "game/photos/PhotoAlbumView.h"

using namespace engine;
using game::PhotoAlbum;
using game::testing::FRAME;
using game::testing::run;

namespace {

namespace fs = std::filesystem;

// Photos pass through three stages here: the album hands out a file name, the capture service is
// asked for the picture, and the camera piece plays its flash and thumbnail flight before the
// album view lists the result. The first test checks the numbering alone; the others drive the
// real piece in a headless world by invoking its buttons' handlers and stepping frames. The
// album's list is static and outlives a world, so tests clear it before use and afterwards.
// Temporary folders are named by process id and purpose and start out absent, so a test that needs
// one creates it.
fs::path freshFolder(const std::string& name) {
  const fs::path folder =
      fs::temp_directory_path() / ("spa-photos-" + std::to_string(::getpid()) + "-" + name);
  fs::remove_all(folder);
  return folder;
}

TEST(PhotoAlbumTest, NumbersGoOnFromTheFolderSoNoPhotoIsOverwritten) {
  struct Case {
    const char* what;
    std::vector<std::string> files;  // already in the folder; null folder when none given
    bool makeFolder;
    std::vector<std::string> next;  // the names of the next photos
  };
  // A name counts when it is Photo, a number and .png. Photo02.png is passed over for its leading
  // zero and Photo7.jpg for its extension, so numbering there starts at 1.
  const std::vector<Case> cases{
      {"no folder yet", {}, false, {"Photo1.png", "Photo2.png"}},
      {"an empty folder", {}, true, {"Photo1.png"}},
      {"after the highest", {"Photo1.png", "Photo3.png"}, true, {"Photo4.png", "Photo5.png"}},
      {"other names do not count",
       {"Photo02.png", "Photox.png", "Photo7.jpg", "Screenshot9.png", "Photo.png"},
       true,
       {"Photo1.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhotoAlbum::clear();
    const fs::path folder = freshFolder("numbers");
    if (c.makeFolder) fs::create_directories(folder);
    for (const std::string& f : c.files) std::ofstream(folder / f) << "x";
    // The test writes no file between two calls, so the second name cannot come from the folder
    // alone: the album has to remember the numbers it has given.
    for (const std::string& name : c.next) {
      const PhotoAlbum::Photo& photo = PhotoAlbum::add(folder);
      EXPECT_EQ(photo.file, folder / name);
      // Dropping the last four characters removes ".png": Photo1.png becomes Photos/Photo1.
      EXPECT_EQ(photo.spritePath, "Photos/" + name.substr(0, name.size() - 4));
    }
    EXPECT_EQ(PhotoAlbum::photos().size(), c.next.size());
    fs::remove_all(folder);
  }
  // A photo that appeared in the folder meanwhile (another run) is skipped, not overwritten.
  PhotoAlbum::clear();
  const fs::path folder = freshFolder("meanwhile");
  fs::create_directories(folder);
  // This first call fixes the album's idea of the next number at 2. The file written below then
  // takes that number, so the album has to look at the disk again at each call.
  EXPECT_EQ(PhotoAlbum::add(folder).file.filename(), "Photo1.png");
  std::ofstream(folder / "Photo2.png") << "x";
  EXPECT_EQ(PhotoAlbum::add(folder).file.filename(), "Photo3.png");
  fs::remove_all(folder);
  PhotoAlbum::clear();
}

// The recording capture, told which photos could not be written (a full disk).
struct CaptureWithFailures : RecordingScreenCapture {
  std::set<fs::path> failed;
  // A file counts as written unless a test has put it in the set, so a test chooses the failing
  // photo after its name is known.
  State state(const fs::path& file) const override {
    return failed.count(file) ? State::Failed : State::Written;
  }
};

// The fixture wires a world to the recording capture, the temporary folder and a shutter sound. It
// does not build the screen: each test calls build() with the Next button it wants.
class PhotoCameraTest : public ::testing::Test {
 protected:
  fs::path folder = freshFolder("camera");
  // Stands before the world so that it is destroyed after it; the world's services point to it.
  CaptureWithFailures capture;
  LogCapture log;
  std::unique_ptr<World> world;
  HeadlessAudio* audio = nullptr;
  GameObject* screen = nullptr;
  GameObject* next = nullptr;
  GameObject* photo = nullptr;  // the piece's root
  game::PhotoCamera* camera = nullptr;

  PhotoCameraTest() {
    game::registerGameComponents();
    PhotoAlbum::clear();
    Services services;
    services.capture = &capture;
    WorldConfig config;
    config.assetRoot = game::testing::ASSETS;
    world = std::make_unique<World>(config, services);
    game::BuildSettings s;
    s.screenshotFolder = folder.string();
    game::BuildSettings::setFor(*world, s);
    // The headless audio keeps a list of its calls, which shutters() reads. The cast gives null
    // for any other audio class.
    audio = dynamic_cast<HeadlessAudio*>(&world->audio());
    GameObject& soundObject = world->createObject("SoundManager");
    soundObject.addComponent<AudioSource>();
    soundObject.addComponent<game::SoundManager>().cameraShutter =
        world->resources().clip("Game/CameraShutter");
  }
  ~PhotoCameraTest() override {
    PhotoAlbum::clear();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  // A screen with a canvas, a Next button (or none) and the game's camera piece.
  void build(bool withNext, bool nextShown = false) {
    // The members are overwritten at each call, so a test that builds twice has to destroy the
    // earlier screen itself.
    screen = &world->createObject("Screen");
    screen->addComponent<Canvas>();
    if (withNext) {
      next = &world->createObject("Next Button", screen);
      // Set before the piece exists, so the piece's first frame already sees Next in the state
      // under test.
      next->setActive(nextShown);
    }
    GameObject& holder = world->createObject("Photo Camera", screen);
    std::vector<std::string> errors;
    auto file = world->layouts().load("pieces/PhotoCamera.json", errors);
    ASSERT_TRUE(file) << (errors.empty() ? "" : errors.front());
    photo = world->instantiate(*file, &holder);
    ASSERT_TRUE(photo);
    camera = photo->getComponent<game::PhotoCamera>();
    ASSERT_TRUE(camera);
    // Gives the piece its first frame, so that the buttons' state is settled before a test looks
    // at it.
    world->frame(FRAME);
  }
  GameObject* part(const char* path) const { return photo->find(path); }
  Image* image(const char* path) const { return part(path)->getComponent<Image>(); }
  // Calls the handler directly, without a pointer or a hit test, so it reaches a button even while
  // its parent is hidden.
  void press(const char* button) { part(button)->getComponent<Button>()->onClick.invoke(); }
  int shutters() const {
    return int(std::count_if(audio->calls.begin(), audio->calls.end(), [](const std::string& c) {
      // rfind with position 0 matches at the start of the string alone, which makes this a prefix
      // test; whatever follows the clip's name is ignored.
      return c.rfind("oneshot Game/CameraShutter ", 0) == 0;
    }));
  }
};

TEST_F(PhotoCameraTest, APhotoIsTheFrameWithoutTheButtonsThenAFlashAndAFlightIntoTheAlbum) {
  build(false);
  ASSERT_TRUE(part("Buttons")->activeSelf());
  press("Buttons/Camera Button");
  // No frame has run since the press, so the request is made inside the handler itself.
  ASSERT_EQ(capture.files.size(), 1u);
  EXPECT_EQ(capture.files[0], folder / "Photo1.png");
  EXPECT_EQ(capture.superSizes[0], 1) << "a photo is the size of the screen";
  EXPECT_TRUE(fs::is_directory(folder)) << "the folder is made when missing";
  EXPECT_TRUE(log.contains("photo " + (folder / "Photo1.png").string()));
  EXPECT_EQ(shutters(), 1);
  // The frame being captured shows neither the buttons nor the flash.
  EXPECT_FALSE(part("Buttons")->activeSelf());
  EXPECT_FALSE(part("Flash")->activeSelf());
  EXPECT_FALSE(part("Thumbnail")->activeSelf());

  world->frame(FRAME);
  EXPECT_TRUE(part("Buttons")->activeSelf()) << "back on the next frame";
  ASSERT_TRUE(part("Flash")->activeSelf());
  EXPECT_GT(image("Flash")->color.a, 0.9f);
  EXPECT_EQ(part("Flash")->transform().position(), (Vec3{0, 0, 0})) << "over the middle of the view";
  const Sprite* thumb = image("Thumbnail")->sprite;
  ASSERT_TRUE(thumb);
  EXPECT_EQ(thumb->path, "Photos/Photo1");
  EXPECT_EQ(thumb->file, folder / "Photo1.png");
  EXPECT_TRUE(thumb->late);

  press("Buttons/Camera Button");  // during the flash: ignored
  EXPECT_EQ(capture.files.size(), 1u);
  // The ignored press must not click the shutter either, or the child would hear a photo that was
  // not taken.
  EXPECT_EQ(shutters(), 1);

  // Read before time moves on, as the starting value for the fade below.
  const float alphaEarly = image("Flash")->color.a;
  run(*world, game::PhotoCamera::FLASH_TIME / 2);
  EXPECT_LT(image("Flash")->color.a, alphaEarly) << "the flash fades";
  run(*world, game::PhotoCamera::FLASH_TIME);
  EXPECT_FALSE(part("Flash")->activeSelf());

  // The thumbnail ends on the album button, small, and is put away.
  const Vec3 album = part("Buttons/Album Button")->transform().position();
  // One and a half flash times have already passed, so this stops about 0.05 s before the end of
  // the flight, with the thumbnail nearly at its goal but still active. The 0.2 s run further down
  // carries it past the end.
  run(*world, game::PhotoCamera::FLIGHT_TIME - 1.5f * game::PhotoCamera::FLASH_TIME - 0.05f);
  ASSERT_TRUE(part("Thumbnail")->activeSelf());
  const Vec3 near = part("Thumbnail")->transform().position();
  // The distance is the sum of the horizontal and vertical gaps, in world units.
  EXPECT_LT(std::abs(near.x - album.x) + std::abs(near.y - album.y), 1.0f) << "close to the album button";
  EXPECT_LT(part("Thumbnail")->transform().localScale().x, 0.2f);
  run(*world, 0.2f);
  EXPECT_FALSE(part("Thumbnail")->activeSelf());

  press("Buttons/Camera Button");
  ASSERT_EQ(capture.files.size(), 2u);
  EXPECT_EQ(capture.files[1], folder / "Photo2.png");
  EXPECT_EQ(PhotoAlbum::photos().size(), 2u);
}

TEST_F(PhotoCameraTest, TheButtonsComeWithNextAndStayOnAScreenWithoutIt) {
  struct Case {
    const char* what;
    bool withNext, nextShown, buttonsShown;
  };
  // A screen without Next has nothing to wait for, so its buttons show at once; with Next they
  // follow its active state.
  for (const Case& c :
       {Case{"no Next on the screen", false, false, true}, Case{"Next not shown yet", true, false, false},
        Case{"Next shown", true, true, true}}) {
    SCOPED_TRACE(c.what);
    build(c.withNext, c.nextShown);
    world->frame(FRAME);
    EXPECT_EQ(part("Buttons")->activeSelf(), c.buttonsShown);
    if (next && !c.nextShown) {
      next->setActive(true);  // the treatment is finished
      // The piece notices the change when a frame runs, not at the moment Next is activated.
      world->frame(FRAME);
      EXPECT_TRUE(part("Buttons")->activeSelf());
    }
    world->destroy(*screen);
    // The frame lets the destruction finish before the next case builds its screen.
    world->frame(FRAME);
    // The button went with its screen, and build() leaves this member alone when no Next is
    // wanted, so a stale pointer would otherwise stay behind.
    next = nullptr;
  }
}

TEST_F(PhotoCameraTest, TheAlbumShowsTheNewestPhotosInItsCellsAndHidesTheRest) {
  build(false);
  GameObject* album = part("Album");
  GameObject* grid = part("Album/Panel/Grid");
  ASSERT_TRUE(album && grid);
  const size_t cells = grid->childCount();
  ASSERT_EQ(cells, 6u);
  EXPECT_FALSE(album->activeSelf());
  struct Case {
    size_t photos;
    size_t shown;
    const char* firstShown;  // sprite path of the first cell
  };
  // With more photos than cells the oldest drop out: of 8 photos the 6 cells hold numbers 3 to 8,
  // so the first cell shows Photo3. With none, the first cell is not looked at.
  for (const Case& c : {Case{0, 0, ""}, Case{2, 2, "Photos/Photo1"}, Case{8, 6, "Photos/Photo3"}}) {
    SCOPED_TRACE(c.photos);
    // Clearing also starts the numbers over, since no photo files lie in the folder; each case
    // therefore begins at Photo1.
    PhotoAlbum::clear();
    for (size_t i = 0; i < c.photos; ++i) PhotoAlbum::add(folder);
    press("Buttons/Album Button");
    EXPECT_TRUE(album->activeSelf());
    EXPECT_EQ(album->transform().position(), (Vec3{0, 0, 0}));
    size_t shown = 0;
    // A bool adds as 0 or 1, so this counts the active cells.
    for (size_t i = 0; i < cells; ++i) shown += grid->child(i)->activeSelf();
    EXPECT_EQ(shown, c.shown);
    if (c.shown) {
      const Sprite* first = grid->child(0)->findChild("Image")->getComponent<Image>()->sprite;
      ASSERT_TRUE(first);
      EXPECT_EQ(first->path, c.firstShown);
      const Sprite* last = grid->child(c.shown - 1)->findChild("Image")->getComponent<Image>()->sprite;
      EXPECT_EQ(last->path, PhotoAlbum::photos().back().spritePath) << "the newest last";
    }
    // Gives the opening animation time to finish before the scale is compared exactly.
    run(*world, 0.5f);
    EXPECT_EQ(album->transform().localScale(), (Vec3{1, 1, 1})) << "popped open";
    press("Album/Panel/Close");
    EXPECT_FALSE(album->activeSelf());
  }
}

// A photo the disk had no room for: no thumbnail flies into the album for it, and the album
// shows the photos that were saved and no empty frame for the one that was not.
TEST_F(PhotoCameraTest, APhotoThatWasNotSavedFliesNowhereAndIsLeftOutOfTheAlbum) {
  build(false);
  // The failing photo is the middle one, so leaving it out has to close a gap between two saved
  // ones.
  for (int i = 0; i < 3; ++i) {
    press("Buttons/Camera Button");
    // The failure is set after the request and before the next frame, because that frame is where
    // the piece decides whether a thumbnail flies.
    if (i == 1) capture.failed.insert(capture.files.back());
    world->frame(FRAME);
    EXPECT_EQ(part("Thumbnail")->activeSelf(), i != 1) << "photo " << i + 1;
    // Waits past the whole flight, so the next press is not ignored and the next check does not
    // see an old thumbnail.
    run(*world, game::PhotoCamera::FLIGHT_TIME + 0.2f);
  }
  ASSERT_EQ(capture.files.size(), 3u);
  press("Buttons/Album Button");
  GameObject* grid = part("Album/Panel/Grid");
  std::vector<std::string> shown;
  for (size_t i = 0; i < grid->childCount(); ++i)
    if (grid->child(i)->activeSelf())
      shown.push_back(grid->child(i)->findChild("Image")->getComponent<Image>()->sprite->path);
  EXPECT_EQ(shown, (std::vector<std::string>{"Photos/Photo1", "Photos/Photo3"}));
  EXPECT_TRUE(log.contains("Photo2.png was not saved"));
  // The second cell opens the photo that is in it.
  world->frame(FRAME);
  // The index counts the cells on show, not the photos taken: cell 1 holds Photo3, while counting
  // the failed photo too would lead to Photo2.
  part("Album")->getComponent<game::PhotoAlbumView>()->showPhoto(1);
  const Sprite* big = image("Album/Panel/Photo View/Frame/Image")->sprite;
  ASSERT_TRUE(big);
  EXPECT_EQ(big->path, "Photos/Photo3");
  // The next photo takes a new number: a failed one's is not given again.
  press("Album/Panel/Close");
  press("Album/Panel/Close");
  // Leaves time for any closing animation before the camera is used again.
  run(*world, 0.5f);
  press("Buttons/Camera Button");
  EXPECT_EQ(capture.files.back().filename(), "Photo4.png");
}

}  // namespace
