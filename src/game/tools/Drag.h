#pragma once
// The massage: while the child holds the object that carries it (the body spa's massage hands),
// every frame of the hold rubs a little oil in, moving or not. The bar rises by 0.004 a frame
// (250 frames from empty), the oil fades by as much and the hands follow the pointer's height
// only; the frame that fills the bar hides the bar and the hands and shows Next. Everything it
// reads and writes belongs to the body spa screen found on the object or above it; elsewhere it
// does nothing. While the hands rub, the oil's smooth gliding loop plays; it stops on the first
// frame without a held press (let go, a popup over the hands), at the finish, and when the hands
// hide or the screen goes.

#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Describe;
}

namespace game {

class Drag : public engine::Component {
 public:
  static constexpr float RUB_STEP = 0.004f;

  // One frame of a press held on this object's collider.
  void onColliderHeld() override;
  void onColliderUp() override;

  static void describe(engine::Describe<Drag>& d);

 protected:
  void update() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  void stopRubbingSound();

  bool reported_ = false;
  bool rubbing_ = false;  // the rubbing loop was started by this hold
  bool heldThisFrame_ = false;
};

}  // namespace game
