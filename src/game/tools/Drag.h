#pragma once
// The massage: while the child holds the object that carries it (the body spa's massage hands),
// every frame of the hold rubs a little oil in, moving or not. The bar rises by 0.004 a frame
// (250 frames from empty), the oil fades by as much and the hands follow the pointer's height
// only; the frame that fills the bar hides the bar and the hands and shows Next. Everything it
// reads and writes belongs to the body spa screen found on the object or above it; elsewhere it
// does nothing. While the hands rub, the oil's smooth gliding loop plays; it stops on the first
// frame without a held press (let go, a popup over the hands), at the finish, and when the hands
// hide or the screen goes.
//
// A child who cannot hold the hands presses or taps the back instead: once the oil is on, every
// frame of a press on the oiled back rubs as a hold of the hands would (they come to the
// finger's height), and a tap goes on rubbing for TAP_RUBS_FOR after the finger is lifted.

#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Describe;
}

namespace game {

class Drag : public engine::Component {
 public:
  static constexpr float RUB_STEP = 0.004f;
  static constexpr float TAP_RUBS_FOR = 0.4f;  // seconds of rubbing a press goes on with, lifted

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
  // One frame of rubbing, the hands at the pointer's height when `follow` is set.
  void rub(bool follow);
  // The press now down is on the oiled back, away from the hands, while the massage is on.
  bool pressOnBack() const;

  bool reported_ = false;
  bool rubbing_ = false;  // the rubbing loop was started by this hold
  bool heldThisFrame_ = false;
  bool backPress_ = false;  // the press now down is on the back
  float rubLeft_ = 0;       // seconds of a lifted press's rubbing still to come
};

}  // namespace game
