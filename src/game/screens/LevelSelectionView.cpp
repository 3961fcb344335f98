/*
 * Answers a tap on a treatment card in a fixed order: note the level, play the click, then ask
 * navigation for the scene that matches the name; each service is looked up at the tap and skipped
 * when it is absent.
 */
#include "game/screens/LevelSelectionView.h"

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"
#include "game/ads/AdsManager.h"
#include "game/audio/SoundManager.h"
#include "game/core/GameManager.h"
#include "game/core/GameScene.h"
#include "game/core/NavigationManager.h"

namespace game {

void LevelSelectionView::describe(engine::Describe<LevelSelectionView>& d) {
  d.operation("OnLevelClicked", &LevelSelectionView::onLevelClicked);
}

void LevelSelectionView::start() { engine::Log::info("screen: " + gameObject().name()); }

void LevelSelectionView::onLevelClicked(const std::string& levelName) {
  // Stored before the name is compared, so a name that opens no scene still becomes selectedLevel.
  if (GameManager* gm = world().service<GameManager>()) gm->selectedLevel = levelName;
  if (SoundManager* sound = world().service<SoundManager>()) sound->play("buttonClick");
  engine::Log::info("Lvl name " + levelName);
  NavigationManager* nav = world().service<NavigationManager>();
  if (!nav) return;
  // Exact names; anything else leaves the player here.
  if (levelName == "BODYSPA") {
    nav->setGameScene(GameScene::BODYSPA);
  } else if (levelName == "FACESPA") {
    nav->setGameScene(GameScene::FACESPA);
  } else if (levelName == "LEGSPA") {
    // Asked for before the scene changes, and under the main menu's state rather than one of the
    // leg spa's own.
    if (AdsManager* ads = world().service<AdsManager>()) ads->showGameStateAd(eGameStates::MAINMENU);
    nav->setGameScene(GameScene::LEGSPA);
  } else if (levelName == "FACETREATMENT") {
    // The face treatment's card opens it too, so that every card a child taps works.
    nav->setGameScene(GameScene::FACETREATMENT);
  }
}

}  // namespace game
