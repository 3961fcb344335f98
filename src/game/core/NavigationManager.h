#pragma once
// One screen on show at a time. Each screen is a fresh copy of its template, built when it is
// shown, and the screen before it is destroyed with its delayed calls, sequences and tweens.
// The stack of shown screens has the one on show on top; the back key reads it.

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/EventList.h"
#include "engine/scene/Template.h"
#include "game/core/GameScene.h"

namespace engine {
template <class T>
class Describe;
class GameObject;
}  // namespace engine

namespace game {

class NavigationManager : public engine::Component {
 public:
  std::vector<GameScene> navigationStack;  // bottom first
  GameScene launchScene = GameScene::MAINMENU;
  engine::Template mainMenu;
  engine::Template Character;
  engine::Template selection;
  engine::Template faceTreatment;
  engine::Template faceSpa;
  engine::Template legSpa;
  engine::Template bodySpa;
  // Fired when the back key leaves a screen, before the next one is built (the scene stops the
  // long tool sounds through it).
  engine::EventList onBackLeaves;

  void setGameScene(GameScene scene);
  void replaceScene(GameScene scene);
  void replaceSceneWithClear(GameScene scene);
  // A copy of the template named as the template, its canvas drawn by the main camera. Null
  // (logged by the engine) when the template is missing or cannot be built.
  engine::GameObject* getGameSceneInstance(const engine::Template& screenTemplate);
  void onBackKeyPressed();

  // The screen on show; null before the first one.
  engine::GameObject* runningScene() const { return runningScene_.get(); }
  const engine::Template* templateOf(GameScene scene) const;
  // The screens a screen's own buttons lead to (Next, the level cards, play): their pictures
  // are read ahead while it is on show.
  static std::vector<GameScene> screensAfter(GameScene scene);

  static void describe(engine::Describe<NavigationManager>& d);

 protected:
  void awake() override;
  void start() override;
  void update() override;

 private:
  engine::Ref<engine::GameObject> runningScene_;
};

}  // namespace game
