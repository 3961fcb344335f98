// The parents' corner on the game scene: a language changes every text on show and the voices
// at once; calm motion follows the choice or the device; a slider sets its level where the
// finger lets go; a photo goes only after its question, and out to the device at once.

#include "game/screens/ParentsCorner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/Audio.h"
#include "engine/resources/Resources.h"
#include "engine/resources/StoredSettings.h"
#include "engine/ui/Ui.h"
#include "game/audio/SoundManager.h"
#include "game/core/SettingKeys.h"
#include "game/photos/PhotoAlbum.h"
#include "game/screens/ShellTestWorld.h"
#include "game/tools/ApplicatorListener.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using testing::ShellWorld;

// Checks the parents' corner on a headless shell world: language, calm motion, sound levels and
// the photo pages. openCorner provides the device's wishes before it opens the corner, so that the
// corner can already ask for them, and runs one frame to let it start. The tests then call the
// corner's methods or tap the screen, and compare what is shown, stored, logged and heard. The
// photo tests share a fixture that empties the album before and after each test, because the album
// is reached through static functions and would otherwise carry photos over.
ParentsCorner& openCorner(ShellWorld& shell, DeviceWishes device = {}) {
  shell.world->provide(std::make_shared<DeviceWishes>(std::move(device)));
  ParentsCorner* corner = ParentsCorner::open(*shell.world);
  EXPECT_NE(corner, nullptr);
  shell.world->frame(testing::FRAME);
  return *corner;
}

// Walks down one child per part of the path, so "Choices/Languages/Language ru/Label" takes four
// steps. A missing object or a missing Text gives a reference to a static empty string, which
// stays valid after the call.
const std::string& textOf(engine::GameObject& root, const char* path) {
  static const std::string none;
  engine::GameObject* o = &root;
  std::string rest = path;
  while (o && !rest.empty()) {
    const size_t slash = rest.find('/');
    o = o->findChild(rest.substr(0, slash));
    rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
  }
  auto* text = o ? o->getComponent<engine::Text>() : nullptr;
  return text ? text->text : none;
}

TEST(ParentsCornerTest, ALanguageChangesTheTextsOnShowAndTheVoicesAtOnce) {
  ShellWorld shell;
  // The device asks for Austrian German, yet the title is still English below: here the device's
  // language comes in with choice 0, which settles on "de".
  ParentsCorner& corner = openCorner(shell, {{"de-AT"}, false});
  engine::GameObject& root = corner.gameObject();
  EXPECT_EQ(textOf(root, "Title"), "For grown-ups");
  EXPECT_EQ(textOf(root, "Choices/Languages/Language ru/Label"), "Русский") << "each by its own name";
  SoundManager* sound = shell.world->service<SoundManager>();
  ASSERT_NE(sound, nullptr);
  struct Case {
    int choice;
    const char* tag;
    const char* title;
    const char* line;
  };
  // Choice 0 follows Russian, so the German title must come from the device's wish and not from a
  // language already in place. The last case returns to the English title seen at the start.
  for (const Case& c : {Case{3, "fr", "Pour les adultes", "settings: language fr"},
                        Case{10, "ru", "Для взрослых", "settings: language ru"},
                        Case{0, "de", "Für Erwachsene", "settings: language as the device (de)"},
                        Case{1, "en", "For grown-ups", "settings: language en"}}) {
    SCOPED_TRACE(c.tag);
    engine::LogCapture log;
    corner.chooseLanguage(c.choice);
    EXPECT_TRUE(log.contains(c.line));
    EXPECT_EQ(shell.world->resources().strings().language(), c.tag);
    EXPECT_EQ(textOf(root, "Title"), c.title);
    EXPECT_EQ(textOf(root, "Choices/Languages/Language fr/Label"), "Français") << "names stay";
    // Stops the test here, as the next line reads through the pointer.
    ASSERT_NE(sound->niceVoice, nullptr);
    EXPECT_EQ(sound->niceVoice->path, std::string("Voices/") + c.tag + "/NiceVoice");
    EXPECT_EQ(shell.world->settings().get(keys::LANGUAGE), c.choice);
  }
}

TEST(ParentsCornerTest, CalmMotionFollowsTheChoiceOrTheDevice) {
  struct Case {
    int choice;
    bool deviceCalm, calm;
    const char* line;
  };
  // The two explicit choices are paired with a device that wishes the opposite, so the result can
  // come from the choice alone. Following the device is tried with both of its wishes.
  for (const Case& c :
       {Case{keys::CALM_ON, false, true, "settings: calm motion on"},
        Case{keys::CALM_OFF, true, false, "settings: calm motion off"},
        Case{keys::CALM_FOLLOWS_DEVICE, true, true, "settings: calm motion as the device"},
        Case{keys::CALM_FOLLOWS_DEVICE, false, false, "settings: calm motion as the device"}}) {
    SCOPED_TRACE(c.line + std::string(c.deviceCalm ? " (calm device)" : ""));
    // A new world for each case, so that calm motion set by one case cannot make the next one
    // pass.
    ShellWorld shell;
    ParentsCorner& corner = openCorner(shell, {{}, c.deviceCalm});
    engine::LogCapture log;
    corner.chooseCalmMotion(c.choice);
    EXPECT_TRUE(log.contains(c.line));
    EXPECT_EQ(shell.world->calmMotion(), c.calm);
    EXPECT_EQ(shell.world->settings().get(keys::CALM_MOTION), c.choice);
  }
}

TEST(ParentsCornerTest, ASliderSetsItsLevelWhereTheFingerLetsGo) {
  ShellWorld shell;
  openCorner(shell);
  // The music's slider: its middle at 830 195 of the view, the knob's middle running 240 px.
  struct Case {
    float x;
    int percent;
  };
  // The knob runs from 710 to 950, which is 830 less and plus 120. So 806 gives 96/240 = 40 % and
  // 866 gives 156/240 = 65 %; 700 and 600 lie left of the run and are held at 0.
  for (const Case& c : {Case{806, 40}, Case{700, 0}, Case{600, 0}, Case{950, 100}, Case{866, 65}}) {
    SCOPED_TRACE(c.x);
    shell.tap(c.x, 195);
    EXPECT_EQ(shell.world->settings().get(keys::MUSIC_VOLUME), c.percent);
    EXPECT_FLOAT_EQ(shell.world->audio().groupLevel(engine::SoundGroup::Music), c.percent / 100.0f);
  }
  EXPECT_EQ(shell.world->settings().get(keys::EFFECTS_VOLUME), 100) << "the others untouched";
}

// Under calm motion the current tool does not wiggle in its tray, nor does a tool pressed out
// of turn shake; without it both move.
TEST(ParentsCornerTest, UnderCalmMotionTheTraysToolsStayAtRest) {
  // The second round is the control: it shows that the same measurement does see movement when
  // calm motion is off.
  for (bool calm : {true, false}) {
    SCOPED_TRACE(calm ? "calm" : "moving");
    ShellWorld shell;
    // Set before the screen is shown, so that the tools are already created under it.
    shell.world->setCalmMotion(calm);
    shell.show(GameScene::FACETREATMENT);
    struct Rest {
      engine::GameObject* tool;
      engine::Vec3 at, angles;
    };
    std::vector<Rest> rest;
    shell.world->forEachInTreeOrder([&](engine::GameObject& o) {
      if (o.getComponent<ApplicatorListener>())
        rest.push_back({&o, o.transform().localPosition(), o.transform().localEulerAngles()});
    });
    // Without this check an empty list would let the calm round pass with nothing measured.
    ASSERT_EQ(rest.size(), 4u);
    shell.tap(900, 80);  // a tap anywhere: the current tool is lit
    // Every tool pressed: those out of turn shake, the current one does nothing of the kind.
    for (Rest& r : rest) r.tool->getComponent<ApplicatorListener>()->onPointerDown({});
    // Once true these stay true: a swinging tool may be back at rest in the last frame, so each
    // frame is looked at.
    bool moved = false, turned = false;
    for (int frame = 0; frame < 90; ++frame) {
      shell.world->frame(testing::FRAME);
      for (const Rest& r : rest) {
        const engine::Vec3 now = r.tool->transform().localPosition();
        const engine::Vec3 angles = r.tool->transform().localEulerAngles();
        // The wiggle is seen as a change of position and the shake as a turn about z, so each can
        // fail by itself.
        moved = moved || std::abs(now.x - r.at.x) > 1e-3f || std::abs(now.y - r.at.y) > 1e-3f;
        turned = turned || std::abs(angles.z - r.angles.z) > 1e-3f;
      }
    }
    EXPECT_EQ(moved, !calm) << "the wiggle";
    EXPECT_EQ(turned, !calm) << "the shake";
  }
}

// Gives each test a folder of its own and three photos in the album. The process id in the
// folder's name keeps test processes that run side by side apart.
class ParentsCornerPhotosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() / ("spa-corner-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    PhotoAlbum::clear();
    // add returns the new entry with its path, and the test writes the file there itself. The
    // temporary stream closes the file at the end of the statement, so it exists before the corner
    // looks.
    for (int i = 0; i < 3; ++i) std::ofstream(PhotoAlbum::add(folder).file) << "not much of a photo";
  }
  void TearDown() override {
    PhotoAlbum::clear();
    fs::remove_all(folder);
  }
  fs::path folder;
  // A member of the fixture, so it outlives the world in the test's body that holds a pointer to
  // it.
  engine::RecordingPhotoExport exported;
};

TEST_F(ParentsCornerPhotosTest, APhotoGoesOnlyAfterItsQuestionAndOutToTheDeviceAtOnce) {
  ShellWorld shell(engine::Services{.photoExport = &exported});
  ParentsCorner& corner = openCorner(shell);
  corner.showPhotos();
  ASSERT_TRUE(corner.photosPage->activeSelf());
  EXPECT_FALSE(corner.noPhotos->activeSelf());
  size_t cellsShown = 0;
  for (size_t i = 0; i < corner.photoGrid->childCount(); ++i)
    cellsShown += corner.photoGrid->child(i)->activeSelf();
  EXPECT_EQ(cellsShown, 3u);

  // Copied before anything is deleted: afterwards index 1 names another photo.
  const fs::path second = PhotoAlbum::photos()[1].file;
  // The action is a pointer to a member function, so one loop can run the steps in order on the
  // same corner. Each row depends on the state the row before it left.
  struct Step {
    const char* what;
    void (ParentsCorner::*act)();
    bool questionUp;
    size_t photosLeft;
  };
  corner.showPhoto(1);
  EXPECT_EQ(corner.shownPhoto(), 1);
  for (const Step& s :
       {Step{"delete before the question: nothing", &ParentsCorner::deleteShownPhoto, false, 3},
        Step{"the question", &ParentsCorner::askDelete, true, 3},
        Step{"keep", &ParentsCorner::keepShownPhoto, false, 3},
        Step{"the question again", &ParentsCorner::askDelete, true, 3},
        Step{"delete", &ParentsCorner::deleteShownPhoto, false, 2}}) {
    SCOPED_TRACE(s.what);
    (corner.*s.act)();
    EXPECT_EQ(corner.deleteQuestion->activeSelf(), s.questionUp);
    EXPECT_EQ(PhotoAlbum::photos().size(), s.photosLeft);
    // The file itself has to go with the album's entry, and must still be there as long as three
    // photos are left.
    EXPECT_EQ(fs::exists(second), s.photosLeft == 3);
  }
  EXPECT_EQ(corner.shownPhoto(), -1) << "back to the grid";
  EXPECT_TRUE(corner.photoGrid->activeSelf());

  // With the second of three deleted, the third moves up to index 1. Its exported name still says
  // 3, so the number belongs to the photo and not to its present place.
  corner.showPhoto(1);  // the third photo now
  corner.saveShownPhoto();
  ASSERT_EQ(exported.calls.size(), 1u) << "no second gate: the corner is behind one";
  EXPECT_EQ(exported.calls[0].photo, PhotoAlbum::photos()[1].file);
  EXPECT_EQ(exported.calls[0].name, "Sparkle Spa 3.png");

  // The cross: the one photo, then the photos' page, then the corner itself.
  corner.back();
  EXPECT_EQ(corner.shownPhoto(), -1);
  corner.back();
  EXPECT_TRUE(corner.choicesPage->activeSelf());
  corner.back();
  // The corner is looked for after a frame, which gives its removal time to take effect.
  shell.world->frame(testing::FRAME);
  EXPECT_EQ(shell.world->findFirst<ParentsCorner>(), nullptr);
}

// Six photos a page, the newest page first; an arrow only where there is a page to turn to.
TEST_F(ParentsCornerPhotosTest, ThePagesTurnOnlyWhereThereIsOne) {
  // Five more make eight photos: indices 0 to 5 fill one page, 6 and 7 make the newest.
  for (int i = 0; i < 5; ++i) std::ofstream(PhotoAlbum::add(folder).file) << "another";
  ShellWorld shell;
  ParentsCorner& corner = openCorner(shell);
  corner.showPhotos();
  engine::GameObject* older = corner.photosPage->findChild("Older");
  engine::GameObject* newer = corner.photosPage->findChild("Newer");
  ASSERT_NE(older, nullptr);
  ASSERT_NE(newer, nullptr);
  struct Step {
    const char* what;
    void (ParentsCorner::*act)();
    size_t first, cells;
    bool older, newer;
  };
  // The first row has no action and checks the page as opened. Turning past either end is tried as
  // well and must leave the first photo, the cells and the arrows as they were.
  for (const Step& s : {Step{"opened: the newest two", nullptr, 6, 2, true, false},
                        Step{"on: nothing newer", &ParentsCorner::photosOn, 6, 2, true, false},
                        Step{"back: the first six", &ParentsCorner::photosBack, 0, 6, false, true},
                        Step{"back: nothing older", &ParentsCorner::photosBack, 0, 6, false, true},
                        Step{"on again", &ParentsCorner::photosOn, 6, 2, true, false}}) {
    SCOPED_TRACE(s.what);
    if (s.act) (corner.*s.act)();
    size_t cells = 0;
    for (size_t i = 0; i < corner.photoGrid->childCount(); ++i)
      cells += corner.photoGrid->child(i)->activeSelf();
    EXPECT_EQ(corner.firstCellPhoto(), s.first);
    EXPECT_EQ(cells, s.cells);
    EXPECT_EQ(older->activeSelf(), s.older);
    EXPECT_EQ(newer->activeSelf(), s.newer);
  }
  // showPhoto takes the cell on the page, not the index in the album: the page starts at 6, so
  // cell 1 is photo 7.
  corner.showPhoto(1);
  EXPECT_EQ(corner.shownPhoto(), 7);
  EXPECT_FALSE(older->activeSelf() || newer->activeSelf()) << "no arrows over one photo";
}

}  // namespace
}  // namespace game
