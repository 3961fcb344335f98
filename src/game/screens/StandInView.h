#pragma once
// A screen that stands in for one still to be built: its layout has the screen's look (a
// background, a title, a bar, buttons) and its buttons lead where the finished screen's will.

#include <string>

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
  bool advertOnNext = false;                  // asks for a MAINMENU advert first, as the real screen will

  void OnPlayClick();
  // A level button: remembers the level's name and shows its screen.
  void OnLevelClick(const std::string& level);
  void StartPlaySound();

  static void describe(engine::Describe<StandInView>& d);

 protected:
  void start() override;
};

}  // namespace game
