#pragma once
// Blinks a closed eye lid, a picture that is normally hidden: shown for 0.1 s, then hidden for
// 2.1 s, over and over for as long as the object lives or until its tweens are stopped. The chain
// starts when the object is created, so a script switched off in a layout still blinks.

#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Describe;
}

namespace game {

class BlinkEyeScript : public engine::Component {
 public:
  // Blink timer completion: toggles the lid and starts the next timer.
  void blinkEye();

  static void describe(engine::Describe<BlinkEyeScript>& d);

  static constexpr float LID_SHOWN = 0.1f;
  static constexpr float LID_HIDDEN = 2.1f;
  static constexpr float FIRST = 0.1f;

 protected:
  void awake() override;
};

}  // namespace game
