#pragma once
// The first scene: a privacy consent popup on the first run, straight on to the game scene on
// every run after consent was given.

#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Describe;
}

namespace game {

class Loading : public engine::Component {
 public:
  static constexpr const char* CONSENT_KEY = "isGDPRInit";
  static constexpr int GAME_SCENE_INDEX = 1;

  void OnOkClicked();
  void OnPrivacyClick();

  static void describe(engine::Describe<Loading>& d);

 protected:
  void start() override;
};

}  // namespace game
