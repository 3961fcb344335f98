// The dress-up catalogue and the grid popup on a headless world with the game's real pictures:
// the lists, filling the cells, picking an item, and the slide out that parks the popup.

#include "game/dressup/GridPopup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Tween.h"
#include "engine/ui/Ui.h"
#include "game/GameTestWorld.h"
#include "game/audio/SoundManager.h"
#include "game/dressup/DataProvider.h"

using namespace engine;
using game::BaseItem;
using game::DataProvider;
using game::GridPopup;
using game::ItemList;
using game::testing::FRAME;
using game::testing::run;

namespace {

// Checks the item lists on their own, then drives a popup built by hand from nine cells, each a
// button with a picture child. A list goes in through setScrollViewItems, which fills the cells
// where the popup stands, or through showGridView, which also slides it in from its parked place.
// A click calls the cell's handler directly; the result is read from the worn pictures, the
// headless audio's calls and the captured log. Time moves only when a test runs frames, so slides
// are checked at chosen moments.
TEST(DataProviderTest, TheListsHoldTheirItemsInOrder) {
  struct Case {
    const char* list;
    ItemList items;
    size_t size;
    // Characters carry a number in their name (Character1 to Character3) while each other list
    // repeats one name, so there only the picture tells the items apart.
    const char* firstName;
    const char* firstPicture;
    const char* lastName;
    const char* lastPicture;
  };
  const std::vector<Case> cases{
      {"characters", DataProvider::getCharactersDataList(), 3, "Character1", "character_1", "Character3",
       "character_3"},
      {"stickers", DataProvider::getStickersDataList(), 5, "Character", "character_1", "Character",
       "character_5"},
      {"hats", DataProvider::getHatsDataList(), 9, "Hat", "hat_1", "Hat", "hat_9"},
      {"glasses", DataProvider::getGlassesDataList(), 9, "Glasses", "glasses_1", "Glasses", "glasses_9"},
      {"beards", DataProvider::getBeardStylesDataList(), 14, "BeardStyle", "beardstyle_1", "BeardStyle",
       "beardstyle_14"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    // Stops the test on a wrong size, since front() and back() below have no meaning on an empty
    // list.
    ASSERT_EQ(c.items.size(), c.size);
    EXPECT_EQ(c.items.front()->name, c.firstName);
    EXPECT_EQ(c.items.front()->imageName, c.firstPicture);
    EXPECT_EQ(c.items.back()->name, c.lastName);
    EXPECT_EQ(c.items.back()->imageName, c.lastPicture);
    for (size_t i = 0; i < c.items.size(); ++i) {
      // Ids count from 1 as text: the item at index 0 has "1", the last beard style at index 13
      // has "14".
      EXPECT_EQ(c.items[i]->id, std::to_string(i + 1));
      EXPECT_FALSE(c.items[i]->isLocked);
      EXPECT_EQ(c.items[i]->price, 0);
      // Every item has both of its pictures in the game's assets.
      EXPECT_TRUE(std::filesystem::exists(game::testing::ASSETS / "sprites" /
                                          (c.items[i]->getGridImagePath() + ".svg")))
          << c.items[i]->getGridImagePath();
      EXPECT_TRUE(std::filesystem::exists(game::testing::ASSETS / "sprites" /
                                          (c.items[i]->getInGameImageName() + ".svg")))
          << c.items[i]->getInGameImageName();
    }
  }
  // Both paths are the item's name, a slash and its picture; the grid's own has "GridItems/" in
  // front. Index 2 is the third hat, so hat_3.
  EXPECT_EQ(DataProvider::getHatsDataList()[2]->getGridImagePath(), "GridItems/Hat/hat_3");
  EXPECT_EQ(DataProvider::getHatsDataList()[2]->getInGameImageName(), "Hat/hat_3");
  EXPECT_EQ(DataProvider::getColourDataList(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(DataProvider::getBeedDataList(), (std::vector<std::string>{"Beed1", "Beed2", "Beed3"}));
  // A new list at every call: changing one changes no other.
  DataProvider::getHatsDataList()[0]->imageName = "changed";
  EXPECT_EQ(DataProvider::getHatsDataList()[0]->imageName, "hat_1");
}

// Builds the popup and what it touches in code, without a layout file, so each test starts from
// nine known cells, nothing worn and no sound played.
class GridPopupTest : public ::testing::Test {
 protected:
  static constexpr Vec3 PARKED{20, 0, 0};  // off the right of the view
  // Declared before the world, so it is there while the world is built and outlives it.
  LogCapture log;
  std::unique_ptr<World> world = game::testing::makeGameWorld();
  // Bound after the world because members are initialised in the order they are declared. The cast
  // throws if the world's audio is of another kind.
  HeadlessAudio& audio = dynamic_cast<HeadlessAudio&>(world->audio());
  GridPopup* popup = nullptr;
  std::vector<GameObject*> cells;
  int layoutClicks = 0;

  GridPopupTest() {
    GameObject& soundObject = world->createObject("SoundManager");
    soundObject.addComponent<AudioSource>();
    auto& sound = soundObject.addComponent<game::SoundManager>();
    Resources& res = world->resources();
    // All four cheers lie under "Voices/", so cheers() counts one whichever of them is played.
    sound.niceVoice = res.clip("Voices/{language}/NiceVoice");
    sound.awesomeVoice = res.clip("Voices/{language}/AwesomeVoice");
    sound.greatVoice = res.clip("Voices/{language}/GreatVoice");
    sound.wellDoneVoice = res.clip("Voices/{language}/WellDoneVoice");

    GameObject& character = world->createObject("Character");
    // Each place for a worn item starts inactive, so an active one later means that a pick put
    // something on.
    auto worn = [&](const char* name) {
      GameObject& o = world->createObject(name, &character);
      o.setActive(false);
      return &o.addComponent<Image>();
    };
    GameObject& root = world->createObject("GridPopup");
    // Kept inactive until its fields and cells are set, so the popup does not start half built.
    // Its position must also be set before the first frame, which takes it as the parked place.
    root.setActive(false);
    popup = &root.addComponent<GridPopup>();
    popup->hat = worn("Hat");
    popup->glasses = worn("Glasses");
    popup->beardStyle = worn("Beard");
    root.transform().setLocalPosition(PARKED);
    popup->scrollView = &world->createObject("Grid", &root);
    for (int i = 0; i < 9; ++i) {
      GameObject& cell = world->createObject("Cell" + std::to_string(i), popup->scrollView);
      cell.addComponent<Button>();
      // The name matters: cellPicture() looks the child up as "Image".
      world->createObject("Image", &cell).addComponent<Image>();
      cells.push_back(&cell);
    }
    root.setActive(true);
    world->frame(FRAME);  // the popup starts: parked where it is
  }

  // Null means the cell has no picture, which is what a list without items leaves behind.
  const Sprite* cellPicture(size_t i) const {
    return cells[i]->findChild("Image")->getComponent<Image>()->sprite;
  }
  size_t activeCells() const {
    return size_t(std::count_if(cells.begin(), cells.end(), [](GameObject* c) { return c->activeSelf(); }));
  }
  // Invokes the handler without any pointer, so a test can pick from a cell while the popup is
  // still parked.
  void click(size_t i) { cells[i]->getComponent<Button>()->onClick.invoke(); }
  int cheers() const {
    // rfind with position 0 can match only at the start, so this counts the calls that begin with
    // the prefix.
    return int(std::count_if(audio.calls.begin(), audio.calls.end(),
                             [](const std::string& c) { return c.rfind("oneshot Voices/", 0) == 0; }));
  }
  Vec3 position() const { return popup->transform().localPosition(); }
};

TEST_F(GridPopupTest, CellsShowAsManyItemsAsFitAndHideTheRest) {
  popup->setScrollViewItems(game::toCatalogueList(DataProvider::getBeardStylesDataList()));
  EXPECT_EQ(activeCells(), 9u) << "14 beard styles in 9 cells";
  ASSERT_TRUE(cellPicture(8));
  EXPECT_EQ(cellPicture(8)->path, "GridItems/BeardStyle/beardstyle_9");

  // Refilling with a shorter list must also hide the six cells the beard styles had used, 3 to 8.
  popup->setScrollViewItems(game::toCatalogueList(DataProvider::getCharactersDataList()));
  EXPECT_EQ(activeCells(), 3u) << "3 characters in 9 cells";
  EXPECT_EQ(cellPicture(2)->path, "GridItems/Character3/character_3");

  // Colour numbers are no items: the cells show, empty, and a pick puts nothing on.
  popup->setScrollViewItems(game::toCatalogueList(DataProvider::getColourDataList()));
  EXPECT_EQ(activeCells(), 8u);
  // This cell showed character_1 a moment ago, so null proves that the old picture was cleared.
  EXPECT_EQ(cellPicture(0), nullptr);
  click(0);
  EXPECT_FALSE(popup->hat->gameObject().activeSelf());
  EXPECT_EQ(log.count(LogLevel::Error), 0u);
}

TEST_F(GridPopupTest, PickingTheThirdHatWearsItCheersAndSlidesOutToPark) {
  const float parkedY = popup->transform().position().y;
  popup->showGridView(game::toCatalogueList(DataProvider::getHatsDataList()));
  // Longer than the slide takes, so the popup stands still when it is checked and clicked.
  run(*world, 0.6f);
  EXPECT_EQ(popup->transform().position().x, 0.0f) << "slid into the middle";
  EXPECT_EQ(popup->transform().position().y, parkedY) << "at its own height, clear of the banner's band";
  // Drops what opening the popup logged, so the picture name found below comes from the pick.
  log.clear();
  click(2);
  ASSERT_TRUE(popup->hat->sprite);
  EXPECT_EQ(popup->hat->sprite->path, "Hat/hat_3");
  EXPECT_TRUE(popup->hat->gameObject().activeSelf());
  EXPECT_TRUE(log.contains("Hat/hat_3"));
  EXPECT_EQ(cheers(), 1);
  // Checked halfway: at 0.3 s the popup is still moving out on the left, and by 0.6 s it has
  // jumped back to its place on the right.
  run(*world, 0.3f);
  EXPECT_LT(popup->transform().position().x, 0) << "sliding out to the left";
  run(*world, 0.3f);
  EXPECT_EQ(position(), PARKED) << "parked again once the slide ended";
  EXPECT_TRUE(popup->isParked());

  // A character picks nothing to wear, but cheers and slides out all the same.
  popup->showGridView(game::toCatalogueList(DataProvider::getCharactersDataList()));
  run(*world, 0.6f);
  click(0);
  EXPECT_EQ(popup->hat->sprite->path, "Hat/hat_3");
  EXPECT_FALSE(popup->glasses->gameObject().activeSelf());
  EXPECT_FALSE(popup->beardStyle->gameObject().activeSelf());
  // The audio's calls are never cleared here, so this is the hat's cheer plus the character's.
  EXPECT_EQ(cheers(), 2);
  run(*world, 0.6f);
  EXPECT_TRUE(popup->isParked());
}

// Asks for the characters twice, at 0.2 s while the hats slide in and at 0.7 s when they stand in
// the middle. Both requests must be ignored; had one got through, three cells would be active, not
// nine.
TEST_F(GridPopupTest, ItOpensOnlyWhileParked) {
  popup->showGridView(game::toCatalogueList(DataProvider::getHatsDataList()));
  run(*world, 0.2f);  // still sliding in
  popup->showGridView(game::toCatalogueList(DataProvider::getCharactersDataList()));
  run(*world, 0.5f);  // out now
  popup->showGridView(game::toCatalogueList(DataProvider::getCharactersDataList()));
  EXPECT_EQ(activeCells(), 9u) << "still the hats";
  EXPECT_EQ(cellPicture(0)->path, "GridItems/Hat/hat_1");
}

// Fills the same cells three times before one click. If handlers piled up, the click would cheer
// three times and put glasses on as well.
TEST_F(GridPopupTest, RefillingReplacesEachCellsHandler) {
  popup->setScrollViewItems(game::toCatalogueList(DataProvider::getGlassesDataList()));
  popup->setScrollViewItems(game::toCatalogueList(DataProvider::getGlassesDataList()));
  popup->setScrollViewItems(game::toCatalogueList(DataProvider::getBeardStylesDataList()));
  click(4);
  EXPECT_EQ(cheers(), 1) << "one click, one selection";
  // Cell 4 holds the fifth beard style. The picture worn comes from the character's folder, not
  // from the BeardStyle folder the grid uses.
  EXPECT_EQ(popup->beardStyle->sprite->path, "Character1/beardstyle_5") << "in her own colours";
  EXPECT_FALSE(popup->glasses->gameObject().activeSelf()) << "the glasses' handlers are gone";
}

}  // namespace
