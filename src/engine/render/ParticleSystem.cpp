#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/base/Random.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"

namespace engine {

namespace {

// Shorter loop cycles would make one long frame spin through thousands of bursts.
constexpr double MIN_LOOP_CYCLE = 0.001;
// A duration of 0.7 is 0.69999999 as a float; without the slack 10 per second for 0.7 s
// would give 6 particles instead of 7. Emitting 1e-4 of a particle early is never visible.
constexpr double CARRY_SLACK = 1e-4;

Color lerp(Color a, Color b, float t) {
  return {engine::lerp(a.r, b.r, t), engine::lerp(a.g, b.g, t), engine::lerp(a.b, b.b, t),
          engine::lerp(a.a, b.a, t)};
}

}  // namespace

void ParticleSystem::describe(Describe<ParticleSystem>& d) {
  d.field("sprite", &ParticleSystem::sprite);
  d.field("burstCount", &ParticleSystem::burstCount);
  d.field("rate", &ParticleSystem::rate);
  d.field("duration", &ParticleSystem::duration);
  d.field("looping", &ParticleSystem::looping);
  d.field("lifetime", &ParticleSystem::lifetime);
  d.field("speed", &ParticleSystem::speed);
  d.field("spread", &ParticleSystem::spread);
  d.field("direction", &ParticleSystem::direction);
  d.field("gravity", &ParticleSystem::gravity);
  d.field("startSize", &ParticleSystem::startSize);
  d.field("endSize", &ParticleSystem::endSize);
  d.field("startColor", &ParticleSystem::startColor);
  d.field("endColor", &ParticleSystem::endColor);
  d.field("turn", &ParticleSystem::turn);
  d.field("playOnAwake", &ParticleSystem::playOnAwake);
  d.field("maxParticles", &ParticleSystem::maxParticles);
  d.operation("Play", &ParticleSystem::play);
  d.operation("Stop", &ParticleSystem::stop);
}

void ParticleSystem::awake() { particles_.reserve(static_cast<size_t>(std::max(maxParticles, 0))); }

void ParticleSystem::onEnable() {
  if (playOnAwake) play();
}

void ParticleSystem::onDisable() {
  emitting_ = false;
  playing_ = false;
  clear();
}

void ParticleSystem::play() {
  // As on the platform: playing a system that still plays goes on with it. A screen that calls
  // play on every physics step of a finished step gets one burst, not fifty a second.
  if (isPlaying()) return;
  playing_ = true;
  particles_.reserve(static_cast<size_t>(std::max(maxParticles, 0)));
  cycleTime_ = 0;
  streamCarry_ = 0;
  emitting_ = looping || (rate > 0 && duration > 0);
  emitBurst(0);
}

void ParticleSystem::stop() {
  emitting_ = false;
  playing_ = false;
}

void ParticleSystem::update() {
  float dt = world().deltaTime();
  if (!(dt > 0)) return;
  const bool timed = world().timingFrames();
  const auto start = timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
  simulate(dt);
  if (emitting_) emitOver(dt);
  if (timed)
    world().addParticleTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

void ParticleSystem::step(Particle& p, float dt) const {
  p.age += dt;
  p.velocity.y -= gravity * dt;
  p.position = p.position + p.velocity * dt;
  float t = p.lifetime > 0 ? std::min(p.age / p.lifetime, 1.0f) : 1.0f;
  p.size = engine::lerp(startSize, endSize, t);
  p.color = lerp(startColor, endColor, t);
}

void ParticleSystem::simulate(float dt) {
  // Compacts in place, keeping emission order (the drawing order) without allocating.
  size_t kept = 0;
  for (Particle& p : particles_) {
    if (p.age + dt >= p.lifetime) continue;
    step(p, dt);
    particles_[kept++] = p;
  }
  particles_.resize(kept);
}

void ParticleSystem::emitOver(double seconds) {
  if (looping && duration < MIN_LOOP_CYCLE) {
    emitStream(seconds, 0);
    return;
  }
  double left = seconds;
  while (emitting_) {
    double toCycleEnd = std::max(duration - cycleTime_, 0.0);
    if (left < toCycleEnd) {
      emitStream(left, 0);
      cycleTime_ += left;
      return;
    }
    emitStream(toCycleEnd, left - toCycleEnd);
    left -= toCycleEnd;
    if (!looping) {
      emitting_ = false;
      return;
    }
    cycleTime_ = 0;
    emitBurst(left);
  }
}

// `after` is the part of the frame that follows the span; a particle is aged by the time
// between its own moment and the end of the frame, so a stream stays even at any frame rate.
void ParticleSystem::emitStream(double span, double after) {
  if (!(rate > 0) || !(span > 0)) return;
  streamCarry_ += rate * span * (world().calmMotion() ? CALM_SHARE : 1.0);
  while (streamCarry_ >= 1 - CARRY_SLACK) {
    streamCarry_ -= 1;
    spawn(after + std::max(streamCarry_, 0.0) / (rate * (world().calmMotion() ? CALM_SHARE : 1.0)));
  }
}

void ParticleSystem::emitBurst(double preAge) {
  // Calm motion: about half as many, never none of a burst that has any.
  const int count = world().calmMotion() && burstCount > 0
                        ? std::max(1, static_cast<int>(std::lround(burstCount * CALM_SHARE)))
                        : burstCount;
  for (int i = 0; i < count; ++i) spawn(preAge);
}

void ParticleSystem::spawn(double preAge) {
  if (static_cast<long>(particles_.size()) >= maxParticles || !(lifetime > preAge)) return;
  Random& random = world().random();
  float angle = (direction + random.range(-spread * 0.5f, spread * 0.5f)) * DEG2RAD;
  Particle p;
  const float v = speed * (world().calmMotion() ? static_cast<float>(CALM_SHARE) : 1.0f);
  p.velocity = {std::cos(angle) * v, std::sin(angle) * v};
  p.lifetime = lifetime;
  p.size = startSize;
  p.color = startColor;
  const float turned = random.range(0.0f, 360.0f);  // drawn either way: the same sequence after
  p.rotation = turn ? turned : 0.0f;
  if (preAge > 0) step(p, static_cast<float>(preAge));
  particles_.push_back(p);
}

}  // namespace engine
