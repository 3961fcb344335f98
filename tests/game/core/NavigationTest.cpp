// Navigation over the real game scene and its screen templates.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Input.h"
#include "engine/ui/Ui.h"
#include "game/GameTestWorld.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameManager.h"
#include "game/core/NavigationManager.h"
#include "game/screens/CharacterView.h"
#include "game/screens/LevelSelectionView.h"
#include "game/screens/MainView.h"
#include "game/treatments/TreatmentView.h"

namespace game {
namespace {

using testing::FRAME;
using GS = GameScene;

// Builds a game world for each test, loads scene 1, runs one frame and keeps the navigation
// service. The tests then move between screens by calling setGameScene, by pressing a screen's own
// button or by sending the Back key. They check two things against each other: navigationStack,
// the record of where the player has been, and runningScene, the one screen that exists now.
// Template names identify the screen on show.
class NavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world = testing::makeGameWorld();
    ASSERT_TRUE(world->loadScene(1));
    world->frame(FRAME);
    nav = world->service<NavigationManager>();
    // A fatal failure in SetUp keeps the test body from running, so the tests use nav without
    // checking it again.
    ASSERT_NE(nav, nullptr);
  }

  // The placeholder lets a check made with no screen on show fail as a readable text mismatch
  // instead of through a null pointer.
  std::string onShow() const { return nav->runningScene() ? nav->runningScene()->name() : "(none)"; }
  // The screen's way on: Next on a treatment, play on the menus.
  void click() {
    // Call this only while a screen is on show, because the pointer is used at once.
    engine::GameObject* screen = nav->runningScene();
    // The first view found decides which button is pressed. The level selection has no branch
    // here, so clicking on it fails the test.
    if (auto* treatment = screen->getComponent<TreatmentView>())
      treatment->nextButtonClick();
    else if (auto* menu = screen->getComponent<MainView>())
      menu->playButtonClick();
    else if (auto* character = screen->getComponent<CharacterView>())
      character->playButtonClick();
    else
      ADD_FAILURE() << "no way on from " << screen->name();
    // This also runs after the failure branch, since ADD_FAILURE does not return.
    world->frame(FRAME);
  }
  static bool isScreen(const engine::GameObject& root) {
    return root.getComponent<TreatmentView>() || root.getComponent<MainView>() ||
           root.getComponent<CharacterView>() || root.getComponent<LevelSelectionView>();
  }
  // Press and release get a frame each, so the game sees the key down and it is not still held
  // when the next case starts.
  void back() {
    world->input().pushKeyDown(engine::Key::Back);
    world->frame(FRAME);
    world->input().pushKeyUp(engine::Key::Back);
    world->frame(FRAME);
  }

  std::unique_ptr<engine::World> world;
  NavigationManager* nav = nullptr;
};

TEST_F(NavigationTest, StartsOnTheLaunchScreenBuiltFreshAndNamedAsItsTemplate) {
  EXPECT_EQ(nav->navigationStack, std::vector{GS::MAINMENU});
  ASSERT_EQ(onShow(), "MainMenu");
  auto* canvas = nav->runningScene()->getComponent<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->renderCamera, world->mainCamera());

  // Shown again, a screen is a new copy and the old one goes with its delayed calls.
  const engine::Ref<engine::GameObject> first = nav->runningScene()->ref();
  // The pending click would open Character after 0.5. The screen is replaced before that, and the
  // run of 1 outlasts the delay, so a call that survived would show up in the last check.
  nav->runningScene()->getComponent<MainView>()->invoke("PlayButtonClick", 0.5f);
  nav->setGameScene(GS::MAINMENU);
  testing::run(*world, 1);
  EXPECT_FALSE(first) << "the old copy is gone";
  EXPECT_EQ(onShow(), "MainMenu");
  // Showing the current screen again still adds an entry: the stack does not merge duplicates.
  EXPECT_EQ(nav->navigationStack, (std::vector{GS::MAINMENU, GS::MAINMENU}));
  EXPECT_EQ(world->findByName("Character"), nullptr) << "the old copy's delayed click never ran";
}

TEST_F(NavigationTest, TheWholeRoadStacksSevenScreens) {
  click();                              // main menu play
  click();                              // character play
  for (int i = 0; i < 4; ++i) click();  // Next on each treatment
  // Six clicks on top of the launch entry make seven. CHARACTER appears twice because Next on the
  // last treatment leads back to it.
  EXPECT_EQ(nav->navigationStack, (std::vector{GS::MAINMENU, GS::CHARACTER, GS::FACETREATMENT, GS::FACESPA,
                                               GS::LEGSPA, GS::BODYSPA, GS::CHARACTER}));
  EXPECT_EQ(onShow(), "Character");
  size_t screens = 0;
  // Each root adds 0 or 1. Seven stack entries but one live screen shows that earlier screens are
  // kept as enum values, not as objects.
  for (engine::GameObject* root : world->roots()) screens += isScreen(*root);
  EXPECT_EQ(screens, 1u);
  // Never through the level selection: no level picked.
  EXPECT_FALSE(world->service<GameManager>()->selectedLevel.has_value());
}

TEST_F(NavigationTest, BackKeyByScreenOnShow) {
  struct Case {
    const char* name;
    std::vector<GS> road;  // SetGameScene calls after the launch
    bool paused;
    std::vector<GS> stack;
    const char* shown;
  };
  // The stack column is what remains after Back. For example, MAINMENU, CHARACTER, LEGSPA becomes
  // SELECTION alone: the history is cleared, not popped by one.
  const std::vector<Case> cases = {
      {"main menu: its own popup, nothing here", {}, false, {GS::MAINMENU}, "MainMenu"},
      {"character: built anew", {GS::CHARACTER}, false, {GS::CHARACTER}, "Character"},
      {"selection: main menu", {GS::SELECTION}, false, {GS::MAINMENU}, "MainMenu"},
      {"treatment never entered from the selection",
       {GS::CHARACTER, GS::LEGSPA},
       false,
       {GS::SELECTION},
       "Selection"},
      {"every treatment", {GS::FACETREATMENT, GS::FACESPA, GS::BODYSPA}, false, {GS::SELECTION}, "Selection"},
      {"paused: nothing", {GS::FACESPA}, true, {GS::MAINMENU, GS::FACESPA}, "FaceSpa"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Resets the stack to MAINMENU alone, so no case inherits the road of the one before it.
    nav->replaceSceneWithClear(GS::MAINMENU);
    for (GS s : c.road) nav->setGameScene(s);
    world->frame(FRAME);
    world->service<GameManager>()->isGamePaused = c.paused;
    // By its life, not its address: a new screen may be made where the old one was freed.
    const engine::Ref<engine::GameObject> before = nav->runningScene()->ref();
    // A tool's long sound that outlived its drag: leaving by back stops it, staying keeps it.
    engine::AudioSource* hum = world->service<SoundManager>()->razorSoundStart;
    ASSERT_NE(hum, nullptr);
    hum->play();
    back();
    EXPECT_EQ(nav->navigationStack, c.stack);
    EXPECT_EQ(onShow(), c.shown);
    const bool stayed = before.get() == nav->runningScene();
    // Checks both directions at once: the sound must stop if the screen was replaced and must go
    // on if it stayed.
    EXPECT_EQ(hum->isPlaying(), stayed) << "the hum after back";
    // The source belongs to the shared SoundManager, so a hum left playing would carry over into
    // the next case.
    hum->stop();
    // A prefix test on the case name. The shown name is Character before and after Back, so only
    // the object's life tells a rebuilt screen from an untouched one.
    if (std::string(c.name).rfind("character", 0) == 0) {
      EXPECT_FALSE(stayed) << "built anew";
    }
    world->service<GameManager>()->isGamePaused = false;
  }
}

TEST_F(NavigationTest, ALevelButtonRemembersTheLevelAndShowsIt) {
  nav->setGameScene(GS::SELECTION);
  nav->runningScene()->getComponent<LevelSelectionView>()->onLevelClicked("legspa");  // names are exact
  EXPECT_EQ(onShow(), "Selection");
  nav->runningScene()->getComponent<LevelSelectionView>()->onLevelClicked("LEGSPA");
  // An optional without a value never equals a string, so this also proves that a level was set.
  EXPECT_EQ(world->service<GameManager>()->selectedLevel, "LEGSPA");
  EXPECT_EQ(onShow(), "LegSpa");
}

TEST_F(NavigationTest, AMissingTemplateIsLoggedAndLeavesNoScreen) {
  nav->faceSpa = {};
  engine::LogCapture log;
  nav->setGameScene(GS::FACESPA);
  EXPECT_EQ(nav->runningScene(), nullptr);
  // The request is recorded on the stack even though no screen could be made, so the stack's top
  // and runningScene can disagree after a failure.
  EXPECT_EQ(nav->navigationStack.back(), GS::FACESPA);
  EXPECT_EQ(log.count(engine::LogLevel::Error), 1u);
}

}  // namespace
}  // namespace game
