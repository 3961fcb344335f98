#pragma once
// The celebration that greets the child on the character screen when she comes back from the
// body spa with all four treatments done: a burst of hearts and confetti, a cheer, and the
// camera button swelling to invite a photo. Any other visit of the screen shows nothing. The
// screen's own prompts that would come up unasked wait for it (timeLeft).

#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
template <class T>
class Describe;
class GameObject;
class ParticleSystem;
}  // namespace engine

namespace game {

class RoundFinale : public engine::Component {
 public:
  engine::ParticleSystem* hearts = nullptr;       // layout data; may be left out
  std::vector<engine::ParticleSystem*> confetti;  // the poppers, each bursting twice

  static constexpr float LENGTH = 3.5f;           // seconds, from the screen's start
  static constexpr float SECOND_BURST_AT = 0.8f;  // the confetti comes again, once
  static constexpr float CAMERA_PULSE = 0.9f;     // seconds of one swell of the camera button
  static constexpr float CAMERA_SWELL = 0.18f;

  // Seconds until the finale is over: its whole length when it is due and has not begun yet,
  // 0 when there is none on this visit.
  float timeLeft() const;
  bool playing() const { return timeLeft() > 0; }

  static void describe(engine::Describe<RoundFinale>& d);

 protected:
  void start() override;
  void update() override;

 private:
  void pop();
  void end();

  bool begun_ = false;
  bool secondBurst_ = false;
  float elapsed_ = 0;
  engine::Ref<engine::GameObject> camera_;
  engine::Vec3 cameraScale_{1, 1, 1};
};

}  // namespace game
