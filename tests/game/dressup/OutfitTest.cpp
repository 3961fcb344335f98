// Who the child plays with and what she wears: kept in the stored settings, shown on every
// treatment screen, taken off where a step needs the place; stickers dragged onto the screen.

#include "game/dressup/Outfit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/StoredSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layout.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "game/GameTestWorld.h"
#include "game/core/GameManager.h"
#include "game/dressup/CharacterLook.h"
#include "game/dressup/DataProvider.h"
#include "game/dressup/GridPopup.h"
#include "game/dressup/Stickers.h"
#include "game/treatments/TreatmentView.h"

using namespace engine;
using game::Outfit;
using game::testing::FRAME;

namespace {

namespace fs = std::filesystem;

// Follows an outfit from the stored settings to the screens and back. An outfit is four numbers
// counted from 1, where 0 for a hat, glasses or beard means none; the popup's picks write them,
// and each character screen reads them when it is built. The screens are made from the game's real
// layouts by build(), which records a failure and returns null when a layout does not load, so
// callers must check the result before using it. A frame has to run after building a screen or
// changing its step before the pictures are checked.
GameObject* build(World& world, const std::string& layout) {
  std::vector<std::string> errors;
  auto file = world.layouts().load(layout, errors);
  EXPECT_TRUE(file) << (errors.empty() ? layout : errors.front());
  return file ? world.instantiate(*file) : nullptr;
}

// Tries each character on each of the five screens, in a new world every time so that nothing
// carries over from the screen before.
TEST(OutfitTest, EveryScreenOfTheCharacterShowsHerOwnPictures) {
  const std::vector<std::string> screens{"screens/Character.json", "screens/FaceTreatment.json",
                                         "screens/FaceSpa.json", "screens/LegSpa.json",
                                         "screens/BodySpa.json"};
  for (int character = 1; character <= Outfit::CHARACTER_COUNT; ++character) {
    for (const std::string& screen : screens) {
      SCOPED_TRACE("Character" + std::to_string(character) + " on " + screen);
      LogCapture log;
      auto world = game::testing::makeGameWorld();
      // Stored before the screen is built, so her pictures find the choice when they start.
      world->settings().setInt(Outfit::CHARACTER_KEY, character);
      GameObject* root = build(*world, screen);
      ASSERT_TRUE(root);
      world->frame(FRAME);
      EXPECT_EQ(log.count(LogLevel::Error), 0u) << (log.texts().empty() ? "" : log.texts().front());
      // Counts the pictures checked; without it, a screen that had none would pass without testing
      // anything.
      int looks = 0;
      world->forEachInTreeOrder(
          [&](GameObject& o) {
            for (game::CharacterLook* look : o.getComponents<game::CharacterLook>()) {
              ++looks;
              // For Character1 the path must not begin with "Character" followed by anything but a
              // slash. The word has nine letters, so index 9 is the character after it:
              // "Character4/Face" has a 4 there and would fail, while a path such as
              // "Character/character_1" is allowed.
              const Sprite* shown = o.getComponent<Image>()->sprite;
              // A failure here leaves only the lambda, so the walk goes on to the next object.
              ASSERT_TRUE(shown) << o.path();
              // Character1 is the drawn girl: the layout's own pictures; the others have copies.
              if (character == 1)
                EXPECT_EQ(shown->path.rfind("Character", 0) == 0 && shown->path[9] != '/', false)
                    << shown->path;
              else
                EXPECT_EQ(shown->path, "Character" + std::to_string(character) + "/" + look->part)
                    << o.path();
            }
          },
          false);
      EXPECT_GT(looks, 0) << "no picture of her on the screen";
    }
  }
}

// Writes an outfit with one world and reads it with a second, as a restart would. Each number is
// judged alone: a bad character becomes 1, a bad hat, glasses or beard becomes 0, and the good
// ones stay.
TEST(OutfitTest, AChoiceSurvivesARestartAndADamagedOneFallsBackWithOneWarning) {
  struct Case {
    const char* what;
    int character, hat, glasses, beard;  // as stored
    Outfit expected;
    // The total over both loads, one for each damaged number. In the last case -1, -2, 10 and 15
    // are all out of range, as there are 9 glasses and 14 beard styles, which makes 4.
    size_t warnings;
  };
  const std::vector<Case> cases{
      {"a full outfit", 5, 3, 9, 14, {5, 3, 9, 14}, 0},
      {"nothing worn", 2, 0, 0, 0, {2, 0, 0, 0}, 0},
      {"a character that is not there", 9, 1, 0, 0, {1, 1, 0, 0}, 1},
      {"a hat that is not there", 3, 42, 2, 0, {3, 0, 2, 0}, 1},
      {"everything damaged", -1, -2, 10, 15, {1, 0, 0, 0}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The process id keeps test runs at the same time from sharing a file.
    const fs::path file = fs::temp_directory_path() / ("spa-outfit-" + std::to_string(getpid()) + ".json");
    // Clears a file left by a run that stopped early; removing one that is not there is no error.
    fs::remove(file);
    {
      auto world = game::testing::makeGameWorld(file);
      // Stores the numbers as they are, damaged ones too; the range is checked on loading.
      Outfit{c.character, c.hat, c.glasses, c.beard}.store(*world);
      ASSERT_TRUE(world->settings().save());
    }
    // Starts once the writing world is gone, so only warnings from the reading world count.
    LogCapture log;
    auto world = game::testing::makeGameWorld(file);  // the next run
    ASSERT_TRUE(world->settings().load());
    for (int load = 0; load < 2; ++load) {  // the second load finds the mended setting
      const Outfit o = Outfit::load(*world);
      EXPECT_EQ(o.character, c.expected.character);
      EXPECT_EQ(o.hat, c.expected.hat);
      EXPECT_EQ(o.glasses, c.expected.glasses);
      EXPECT_EQ(o.beardStyle, c.expected.beardStyle);
    }
    // If a mended number were not kept, the second load would warn again and double the count.
    EXPECT_EQ(log.count(LogLevel::Warning), c.warnings);
    fs::remove(file);
  }
}

// Goes from picks in the wardrobe to the spa, then through three treatment steps.
TEST(OutfitTest, PicksInTheWardrobeAreKeptAndTheWornItemsComeOffForTheStepsTheyWouldHide) {
  auto world = game::testing::makeGameWorld();
  GameObject& managers = world->createObject("Managers");
  managers.addComponent<game::GameManager>();
  GameObject* screen = build(*world, "screens/Character.json");
  ASSERT_TRUE(screen);
  world->frame(FRAME);
  auto* popup = screen->find("Dress Up/Wardrobe/Popup")->getComponent<game::GridPopup>();
  ASSERT_TRUE(popup);
  // Picks go straight to the popup's handler, without opening it or filling its cells. Index 3 is
  // the fourth character, stored as 4.
  popup->onGridItemSelected(Outfit::characters()[3]);
  popup->onGridItemSelected(game::DataProvider::getHatsDataList()[2]);
  popup->onGridItemSelected(game::DataProvider::getGlassesDataList()[0]);
  popup->onGridItemSelected(game::DataProvider::getBeardStylesDataList()[6]);
  popup->onGridItemSelected(game::DataProvider::getBeardStylesDataList()[6]);  // the second pick takes it off
  // Read back from the settings, which shows that the popup stored each pick itself.
  const Outfit kept = Outfit::load(*world);
  EXPECT_EQ(kept.character, 4);
  EXPECT_EQ(kept.hat, 3);
  EXPECT_EQ(kept.glasses, 1);
  EXPECT_EQ(kept.beardStyle, 0);
  EXPECT_EQ(screen->find("Girl")->getComponent<Image>()->sprite->path, "Character4/Face");
  // The wardrobe's screen goes before the spa is built, so the spa cannot take the outfit from its
  // objects.
  world->destroy(*screen);
  world->frame(FRAME);

  GameObject* faceSpa = build(*world, "screens/FaceSpa.json");
  ASSERT_TRUE(faceSpa);
  world->frame(FRAME);
  GameObject* hat = faceSpa->find("Character/Outfit/Hat");
  GameObject* glasses = faceSpa->find("Character/Outfit/Glasses");
  GameObject* beard = faceSpa->find("Character/Outfit/Beard");
  ASSERT_TRUE(hat && glasses && beard);
  EXPECT_EQ(hat->getComponent<Image>()->sprite->path, "Hat/hat_3");
  struct Step {
    const char* mode;
    bool hat, glasses;
  };
  // The order matters: glasses come off first, then the hat too, and the last step shows that both
  // are put on again.
  for (const Step& s :
       {Step{"Tweezer", true, false}, Step{"MaskBrush", false, false}, Step{"BlackHead", true, true}}) {
    SCOPED_TRACE(s.mode);
    faceSpa->getComponent<game::TreatmentView>()->setStep(s.mode);
    world->frame(FRAME);
    EXPECT_EQ(hat->activeSelf(), s.hat);
    EXPECT_EQ(glasses->activeSelf(), s.glasses);
    // Checked at every step, so the step that brings the hat and glasses back must not bring a
    // beard that is not worn.
    EXPECT_FALSE(beard->activeSelf()) << "taken off in the wardrobe";
  }
}

// Uses one cell's drag for both lists, so what the cell holds decides whether a sticker is made.
TEST(OutfitTest, OnlyStickersComeOffTheGridAndStayOnTheScreenWhereTheyAreDropped) {
  auto world = game::testing::makeGameWorld();
  GameObject* screen = build(*world, "screens/Character.json");
  ASSERT_TRUE(screen);
  world->frame(FRAME);
  auto* popup = screen->find("Dress Up/Wardrobe/Popup")->getComponent<game::GridPopup>();
  auto* board = screen->find("Stickers")->getComponent<game::StickerBoard>();
  ASSERT_TRUE(popup && board);
  GameObject* firstCell = popup->scrollView->child(0);
  auto* drag = firstCell->getComponent<game::StickerDrag>();
  ASSERT_TRUE(drag);
  PointerEvent e;
  popup->setScrollViewItems(game::toCatalogueList(game::DataProvider::getHatsDataList()));
  drag->onBeginDrag(e);
  drag->onEndDrag(e);
  EXPECT_EQ(board->stickerCount(), 0) << "a hat is worn, not stuck on";
  popup->setScrollViewItems(game::toCatalogueList(game::DataProvider::getStickersDataList()));
  // Twice from the same cell: a drag does not use the item up, and each one adds a sticker.
  for (int i = 0; i < 2; ++i) {
    drag->onBeginDrag(e);
    drag->onDrag(e);
    drag->onEndDrag(e);
  }
  // Must hold before the first child is read below.
  ASSERT_EQ(board->stickerCount(), 2);
  EXPECT_EQ(board->gameObject().child(0)->getComponent<Image>()->sprite->path, "Character/character_1");
  // On the scene, over the character and under the buttons: photos show them.
  EXPECT_LT(board->gameObject().siblingIndex(), screen->find("Play Button")->siblingIndex());
  // The board, the button and the girl are all direct children of the screen, so their sibling
  // indexes can be compared.
  EXPECT_GT(board->gameObject().siblingIndex(), screen->find("Girl")->siblingIndex());
}

}  // namespace
