#pragma once
// Sparkles, bubbles and stars: a simulated set of small sprites that the front end draws in
// one batch. Everything is in the object's local units, so moving or scaling the object moves
// or scales the whole effect.
//
// Playing emits burstCount particles at once, then `rate` per second for `duration` seconds.
// A looping system starts a new cycle (with its burst) every `duration` seconds until stopped.
// Each particle flies off at `speed` in a direction within `spread` degrees around `direction`,
// falls with `gravity`, and goes from startSize/startColor to endSize/endColor over its life.

#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {

struct Sprite;
template <class T>
class Describe;

struct Particle {
  Vec2 position;  // local units, the object's origin at emission
  Vec2 velocity;  // local units per second
  float age = 0, lifetime = 1;
  float size = 0;
  Color color;
  float rotation = 0;  // degrees, fixed at emission
};

class ParticleSystem : public Component {
 public:
  const Sprite* sprite = nullptr;
  int burstCount = 12;
  float rate = 0;
  float duration = 1;
  bool looping = false;
  float lifetime = 1;
  float speed = 200;
  float spread = 360;
  float direction = 90;  // degrees, 0 = right, 90 = up
  float gravity = 0;     // pulls towards -y
  float startSize = 48, endSize = 24;
  Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 0};
  // Each particle turned at random when emitted. Off for round puffs (steam), which look the
  // same either way and draw upright far more cheaply on a software renderer.
  bool turn = true;
  bool playOnAwake = false;
  int maxParticles = 200;
  // Under calm motion (World::calmMotion) bursts and streams give this share of their
  // particles, at this share of the speed.
  static constexpr double CALM_SHARE = 0.5;

  // Starts emitting from the beginning; particles still alive stay. A system that is playing
  // goes on as it is.
  void play();
  // No new particles; live ones finish their life, but the system no longer counts as playing.
  void stop();
  // From play() until stop(), or until emission has ended and the last particle has died.
  bool isPlaying() const { return playing_ && (emitting_ || !particles_.empty()); }
  bool isEmitting() const { return emitting_; }
  void clear() { particles_.clear(); }
  const std::vector<Particle>& particles() const { return particles_; }

  static void describe(Describe<ParticleSystem>& d);

 protected:
  void awake() override;
  void onEnable() override;
  void update() override;
  // A hidden effect must not come back half-way through.
  void onDisable() override;

 private:
  void simulate(float dt);
  void step(Particle& p, float dt) const;
  void emitOver(double seconds);
  void emitStream(double span, double after);
  void emitBurst(double preAge);
  void spawn(double preAge);

  std::vector<Particle> particles_;
  double cycleTime_ = 0;    // seconds into the current emission cycle
  double streamCarry_ = 0;  // fraction of a particle owed to the stream
  bool emitting_ = false;
  bool playing_ = false;  // between play() and stop()
};

}  // namespace engine
