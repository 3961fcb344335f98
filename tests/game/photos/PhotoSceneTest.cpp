// What a photo leaves out, on every screen that has the camera: with the photo's frame prepared,
// nothing a child taps (a button, a tool, a drag), no tray, no progress bar, no panel or popup
// draws a single picture or text, while the scene itself still does; and all of it is back after.

#include "game/photos/PhotoScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Layout.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "game/GameTestWorld.h"
#include "game/ads/TestAdOverlay.h"
#include "game/core/GameManager.h"
#include "game/dressup/GridPopup.h"
#include "game/photos/PhotoAlbumView.h"
#include "game/photos/PhotoCamera.h"
#include "game/screens/GrownUpGate.h"
#include "game/screens/MySettingScript.h"
#include "game/tools/ApplicatorListener.h"
#include "game/tools/Drag.h"

using namespace engine;

namespace {

// What a photo must never show, told by what the object does rather than by the mark.
bool mustBeLeftOut(const GameObject& o) {
  const std::string& name = o.name();
  return o.getComponent<Button>() || o.getComponent<game::ApplicatorListener>() ||
         o.getComponent<game::Drag>() || o.getComponent<game::GridPopup>() ||
         o.getComponent<game::MySettingScript>() || o.getComponent<game::GrownUpGate>() ||
         o.getComponent<game::PhotoCamera>() || o.getComponent<game::PhotoAlbumView>() ||
         o.getComponent<game::TestAdOverlay>() || name == "Tray" || name == "Progress Bar";
}

// Every picture and text drawn in the subtree of `o`.
void drawers(GameObject& o, std::vector<Component*>& out) {
  for (const auto& c : o.components())
    if (dynamic_cast<Image*>(c.get()) || dynamic_cast<Text*>(c.get())) out.push_back(c.get());
  for (GameObject* child : o.children()) drawers(*child, out);
}

struct Found {
  std::vector<GameObject*> leftOut;  // objects a photo must not show
  std::vector<GameObject*> scene;    // objects outside all of them
};

void sort(GameObject& o, bool under, Found& found) {
  const bool out = under || mustBeLeftOut(o);
  if (out && !under) found.leftOut.push_back(&o);
  if (!out) found.scene.push_back(&o);
  for (GameObject* child : o.children()) sort(*child, out, found);
}

class PhotoSceneTest : public ::testing::TestWithParam<const char*> {};

TEST_P(PhotoSceneTest, APhotoShowsNoButtonToolTrayBarOrPanelAndAllOfItComesBack) {
  std::unique_ptr<World> world = game::testing::makeGameWorld();
  world->createObject("GameManager").addComponent<game::GameManager>();
  std::vector<std::string> errors;
  auto file = world->layouts().load(std::string("screens/") + GetParam() + ".json", errors);
  ASSERT_TRUE(file) << (errors.empty() ? "" : errors.front());
  GameObject* screen = world->instantiate(*file);
  ASSERT_TRUE(screen);
  world->frame(game::testing::FRAME);

  Found found;
  sort(*screen, false, found);
  ASSERT_FALSE(found.leftOut.empty());
  std::vector<Component*> shownBefore;  // what draws before the photo
  for (GameObject* o : found.leftOut) drawers(*o, shownBefore);
  std::erase_if(shownBefore, [](Component* c) { return !c->enabled(); });
  std::vector<Component*> sceneDrawers;
  for (GameObject* o : found.scene)
    for (const auto& c : o->components())
      if ((dynamic_cast<Image*>(c.get()) || dynamic_cast<Text*>(c.get())) && c->enabled())
        sceneDrawers.push_back(c.get());
  ASSERT_FALSE(shownBefore.empty());
  ASSERT_FALSE(sceneDrawers.empty());

  game::PhotoScene photo;
  photo.hide(*world);
  for (GameObject* o : found.leftOut) {
    std::vector<Component*> inside;
    drawers(*o, inside);
    for (Component* c : inside)
      EXPECT_FALSE(c->enabled() && o->activeInHierarchy())
          << o->name() << " draws in the photo of " << GetParam();
  }
  for (Component* c : sceneDrawers)
    EXPECT_TRUE(c->enabled()) << c->gameObject().name() << " is part of the scene";

  photo.restore();
  for (Component* c : shownBefore)
    EXPECT_TRUE(c->enabled()) << c->gameObject().name() << " is back after the photo";
}

INSTANTIATE_TEST_SUITE_P(ScreensWithTheCamera, PhotoSceneTest,
                         ::testing::Values("Character", "FaceSpa", "FaceTreatment", "BodySpa", "LegSpa"));

}  // namespace
