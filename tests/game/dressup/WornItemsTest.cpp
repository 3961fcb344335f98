// The wardrobe piece on a screen: the worn pictures move under the character they dress, so
// they follow it, and the popup's picks land on them.

#include "game/dressup/WornItems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layout.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "game/GameTestWorld.h"
#include "game/dressup/DataProvider.h"
#include "game/dressup/GridPopup.h"

using namespace engine;
using game::testing::FRAME;

namespace {

TEST(WornItemsTest, TheWornPicturesFollowTheCharacterTheyDress) {
  struct Case {
    const char* what;
    const char* characterName;  // on the screen
    bool attached;
  };
  for (const Case& c : {Case{"the girl on the screen", "Girl", true}, Case{"no girl", "Boy", false}}) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    auto world = game::testing::makeGameWorld();
    GameObject& screen = world->createObject("Character");
    screen.addComponent<Canvas>();
    GameObject& character = world->createObject(c.characterName, &screen);
    character.transform().setLocalPosition({-250, -70, 0});
    character.transform().setLocalScale({0.9f, 0.9f, 1});
    GameObject& holder = world->createObject("Dress Up", &screen);
    std::vector<std::string> errors;
    auto file = world->layouts().load("pieces/Wardrobe.json", errors);
    ASSERT_TRUE(file) << (errors.empty() ? "" : errors.front());
    GameObject* wardrobe = world->instantiate(*file, &holder);
    ASSERT_TRUE(wardrobe);
    world->frame(FRAME);
    GameObject* worn = c.attached ? character.findChild("Worn") : wardrobe->findChild("Worn");
    ASSERT_TRUE(worn);
    EXPECT_EQ(worn->parent(), c.attached ? &character : wardrobe);
    EXPECT_EQ(log.contains("WornItems: no character at \"Girl\""), !c.attached);
    if (!c.attached) continue;
    // The glasses sit on the eyes, in the character's own units: they move and scale with it.
    GameObject* glasses = worn->findChild("Glasses");
    ASSERT_TRUE(glasses);
    const Vec3 before = glasses->transform().position();
    character.transform().setLocalPosition({-150, -70, 0});
    EXPECT_NEAR(glasses->transform().position().x - before.x, 100 * Canvas::worldUnitsPerPixel(), 1e-4);
    // A pick in the popup lands on the attached pictures.
    auto* popup = wardrobe->find("Popup")->getComponent<game::GridPopup>();
    ASSERT_TRUE(popup);
    popup->onGridItemSelected(game::DataProvider::getGlassesDataList()[4]);
    EXPECT_TRUE(glasses->activeSelf());
    ASSERT_TRUE(glasses->getComponent<Image>()->sprite);
    EXPECT_EQ(glasses->getComponent<Image>()->sprite->path, "Glasses/glasses_5");
  }
}

}  // namespace
