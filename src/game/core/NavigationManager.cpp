/*
 * Shows one screen at a time by building a fresh copy of the template that a GameScene value
 * selects and destroying the copy before it. Starting, replacing and going back all end in
 * setGameScene, which also records the screen on the stack and prefetches pictures for the screens
 * likely to follow. The back key is polled on each update, and only the top of the stack decides
 * where it leads.
 */
#include "game/core/NavigationManager.h"

#include "engine/base/Log.h"
#include "engine/base/Services.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Layout.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "engine/ui/Input.h"
#include "engine/ui/Ui.h"
#include "game/core/GameManager.h"
#include "game/core/ManagerInstance.h"

namespace game {

void NavigationManager::describe(engine::Describe<NavigationManager>& d) {
  d.field("launchScene", &NavigationManager::launchScene);
  d.field("mainMenu", &NavigationManager::mainMenu);
  d.field("Character", &NavigationManager::Character);
  d.field("selection", &NavigationManager::selection);
  d.field("faceTreatment", &NavigationManager::faceTreatment);
  d.field("faceSpa", &NavigationManager::faceSpa);
  d.field("legSpa", &NavigationManager::legSpa);
  d.field("bodySpa", &NavigationManager::bodySpa);
  d.field("onBackLeaves", &NavigationManager::onBackLeaves);
}

void NavigationManager::awake() {
  engine::Log::info("NavigationManager >> created");
  // In a second copy the claim destroys this component's own object, so nothing that relies on
  // being the manager should follow it unless the result is tested.
  ManagerInstance<NavigationManager>::claim(*this);
}

void NavigationManager::start() {
  // Emptying both first leaves the launch screen as the only stack entry.
  runningScene_ = {};
  navigationStack.clear();
  setGameScene(launchScene);
}

void NavigationManager::update() { onBackKeyPressed(); }

const engine::Template* NavigationManager::templateOf(GameScene scene) const {
  switch (scene) {
    case GameScene::MAINMENU: return &mainMenu;
    case GameScene::CHARACTER: return &Character;
    case GameScene::SELECTION: return &selection;
    case GameScene::FACETREATMENT: return &faceTreatment;
    case GameScene::FACESPA: return &faceSpa;
    case GameScene::LEGSPA: return &legSpa;
    case GameScene::BODYSPA: return &bodySpa;
  }
  // Reached only by a number outside the enumeration, such as 9; setGameScene then builds nothing.
  return nullptr;
}

engine::GameObject* NavigationManager::getGameSceneInstance(const engine::Template& screenTemplate) {
  // This test has to precede the dereference of layout below.
  if (!screenTemplate.valid()) {
    engine::Log::error("NavigationManager >> no screen template" +
                       (screenTemplate.path.empty() ? std::string() : " at " + screenTemplate.path));
    return nullptr;
  }
  // The copy carries the template's own root name: no clone marker.
  engine::GameObject* copy = world().instantiate(*screenTemplate.layout);
  if (!copy) return nullptr;
  if (auto* canvas = copy->getComponentInChildren<engine::Canvas>(true))
    canvas->renderCamera = world().mainCamera();
  return copy;
}

std::vector<GameScene> NavigationManager::screensAfter(GameScene scene) {
  switch (scene) {
    case GameScene::MAINMENU: return {GameScene::CHARACTER};
    case GameScene::CHARACTER: return {GameScene::FACETREATMENT};
    case GameScene::SELECTION:
      return {GameScene::FACETREATMENT, GameScene::FACESPA, GameScene::LEGSPA, GameScene::BODYSPA};
    case GameScene::FACETREATMENT: return {GameScene::FACESPA};
    case GameScene::FACESPA: return {GameScene::LEGSPA};
    case GameScene::LEGSPA: return {GameScene::BODYSPA};
    case GameScene::BODYSPA: return {GameScene::CHARACTER};
  }
  return {};
}

// The old screen goes before the new one is built, and the reference is emptied so that a failed
// build leaves no screen on show. The scene is pushed even then, so the back key still has a place
// to leave from.
void NavigationManager::setGameScene(GameScene scene) {
  if (engine::GameObject* shown = runningScene_.get()) world().destroy(*shown);
  runningScene_ = {};
  if (const engine::Template* t = templateOf(scene))
    if (engine::GameObject* copy = getGameSceneInstance(*t)) runningScene_ = copy->ref();
  navigationStack.push_back(scene);
  if (engine::GameObject* shown = runningScene_.get()) {
    shown->setActive(true);
    // Started before it is first drawn: its first frame shows what it starts with (the outfit
    // on, the camera's buttons hidden until Next), not the bare layout.
    world().startNow(*shown);
  }
  // Done last, so the new screen is already started. From SELECTION the sprite paths of all four
  // treatments go out in one request; from LEGSPA only those of BODYSPA. A template that is not
  // valid is skipped, as its layout may not be read.
  if (engine::PictureLoader* pictures = world().services().pictures) {
    std::vector<std::string> paths;
    for (GameScene next : screensAfter(scene))
      if (const engine::Template* t = templateOf(next); t && t->valid())
        paths.insert(paths.end(), t->layout->spritePaths.begin(), t->layout->spritePaths.end());
    pictures->prefetch(paths);
  }
}

// The stack is kept, so the new screen lands on top of the earlier ones.
void NavigationManager::replaceScene(GameScene scene) { setGameScene(scene); }

void NavigationManager::replaceSceneWithClear(GameScene scene) {
  navigationStack.clear();
  setGameScene(scene);
}

void NavigationManager::onBackKeyPressed() {
  if (!world().input().keyDown(engine::Key::Back)) return;
  if (GameManager* gm = world().service<GameManager>(); gm && gm->isGamePaused) return;
  if (navigationStack.empty()) return;
  GameScene next;
  switch (navigationStack.back()) {
    case GameScene::MAINMENU: return;  // the main menu opens its quit popup itself
    // Back on the character screen builds it afresh instead of leaving it.
    case GameScene::CHARACTER: next = GameScene::CHARACTER; break;
    case GameScene::SELECTION: next = GameScene::MAINMENU; break;
    case GameScene::FACETREATMENT:
    case GameScene::FACESPA:
    case GameScene::LEGSPA:
    case GameScene::BODYSPA: next = GameScene::SELECTION; break;
    // Leaves before next could be read without a value.
    default: return;
  }
  // The target was chosen above because this empties the stack it came from. Listeners run while
  // the old screen still exists, since setGameScene destroys it. Back from FACESPA thus ends with
  // SELECTION as the sole entry.
  navigationStack.clear();
  onBackLeaves.invoke();
  setGameScene(next);
}

}  // namespace game
