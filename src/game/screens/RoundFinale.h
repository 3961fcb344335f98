#pragma once
// The celebration that greets the child on the character screen when she comes back from the
// body spa with all four treatments done, LENGTH seconds long: a burst of hearts, confetti and
// stars with a flourish and "You made it!", a big sparkle twinkling over her while she hops for
// joy, then a mirror moment (a hand mirror held up to her face, she sways happily, "Wow!"), and
// the camera button swelling all along to invite a photo of her new look. Any other visit of the
// screen shows nothing. The screen's own prompts that would come up unasked wait for it
// (timeLeft).

#include <string>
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
  // Layout data; each may be left out.
  engine::ParticleSystem* hearts = nullptr;
  std::vector<engine::ParticleSystem*> confetti;  // the poppers, each bursting twice
  engine::ParticleSystem* stars = nullptr;        // at the start and with the mirror
  engine::GameObject* sparkle = nullptr;          // over her while the finale lasts; hidden
  engine::GameObject* mirror = nullptr;           // held up to her face for the mirror moment; hidden
  std::string character = "Girl";                 // her object, a child of the screen

  static constexpr float LENGTH = 5.0f;           // seconds, from the screen's start
  static constexpr float SECOND_BURST_AT = 0.8f;  // the confetti comes again, once
  static constexpr float CAMERA_PULSE = 0.9f;     // seconds of one swell of the camera button
  static constexpr float CAMERA_SWELL = 0.18f;
  // She hops for joy HOPS times, HOP_TIME each, HOP_HEIGHT reference pixels high.
  static constexpr int HOPS = 3;
  static constexpr float HOP_TIME = 0.8f;
  static constexpr float HOP_HEIGHT = 34;
  // The mirror moment: the mirror pops up, she sways, the mirror goes.
  static constexpr float MIRROR_AT = HOPS * HOP_TIME;
  static constexpr float MIRROR_UNTIL = 4.5f;
  static constexpr float POP_TIME = 0.35f;        // the mirror's and the sparkle's growing and going
  static constexpr float SWAY_PIXELS = 16;        // reference pixels either way
  static constexpr float SWAY_PER_SECOND = 1.0f;  // whole swings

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
  void pose(float t);  // her hop or sway, the mirror and the sparkle at finale time t
  engine::GameObject* screen() const;

  bool begun_ = false;
  bool secondBurst_ = false;
  bool mirrorShown_ = false;
  bool over_ = false;
  float elapsed_ = 0;
  engine::Ref<engine::GameObject> camera_, girl_;
  engine::Vec3 cameraScale_{1, 1, 1};
  engine::Vec3 girlPlace_, girlAngles_;
  engine::Vec3 sparkleScale_{1, 1, 1}, mirrorScale_{1, 1, 1};
};

}  // namespace game
