#pragma once
// A screen that stands in for one still to be built: its layout has the screen's look (a
// background, a title, a bar, buttons) and its buttons lead where the finished screen's will.

#include "engine/scene/Component.h"
#include "game/core/GameScene.h"

namespace engine {
template <class T>
class Describe;
}

namespace game {

class StandInView : public engine::Component {
 public:
  GameScene nextScene = GameScene::MAINMENU;  // where the play or Next button leads
  bool replace = false;                       // ReplaceScene rather than SetGameScene
  bool cheers = false;                        // a treatment: it cheers as the real screens do

  void onPlayClick();
  void startPlaySound();

  static void describe(engine::Describe<StandInView>& d);

 protected:
  void start() override;
};

}  // namespace game
