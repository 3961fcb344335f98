/*
 * Drives a particle emitter through whole frames of a small world and checks the particles it
 * holds: how many, how old, where and how fast. A typical test sets the emitter's public fields,
 * calls play(), which gives a burst at once, then steps the world so that streams emit and
 * particles age, move and die. Emitting and playing are separate states: a stream that has run its
 * duration no longer emits, yet still plays while its particles live.
 */
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Registry.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

constexpr float FRAME = 1.0f / 64;  // exact in binary, so ages add up without drift

// Members are initialised in the order they are declared, so world must stay first: object and fx
// are made from it. Each test gets a new fixture, and so a new world.
class ParticleSystemTest : public testing::Test {
 protected:
  World world;
  GameObject& object = world.createObject("Sparkles");
  ParticleSystem& fx = object.addComponent<ParticleSystem>();

  // Steps the nearest whole number of frames. The half frame in the condition keeps rounding in t
  // from adding or losing one: run(0.2f) is 12.8 frames of 1/64 s and steps 13.
  void run(float seconds, float dt = FRAME) {
    for (float t = 0; t + dt / 2 < seconds; t += dt) world.frame(dt);
  }
};

TEST_F(ParticleSystemTest, BurstPlaysUntilItsLastParticleDies) {
  fx.burstCount = 12;
  fx.lifetime = 0.5f;
  fx.play();
  EXPECT_EQ(fx.particles().size(), 12u);
  EXPECT_TRUE(fx.isPlaying());

  // 31 frames, to an age of 0.484 s, with all 12 alive. The 32nd frame below brings the age to
  // exactly 0.5, and reaching the lifetime is enough to die.
  run(0.5f - FRAME);
  EXPECT_EQ(fx.particles().size(), 12u);
  EXPECT_TRUE(fx.isPlaying());
  for (const Particle& p : fx.particles()) {
    float distance = std::hypot(p.position.x, p.position.y);
    EXPECT_NEAR(distance, fx.speed * (0.5f - FRAME), 0.01f);
  }

  run(FRAME);
  EXPECT_TRUE(fx.particles().empty());
  EXPECT_FALSE(fx.isPlaying());
}

TEST_F(ParticleSystemTest, UnturnedParticlesStayUprightAndFlyAsTurnedOnesWould) {
  fx.burstCount = 20;
  fx.play();
  std::vector<Particle> turned = fx.particles();
  EXPECT_TRUE(std::any_of(turned.begin(), turned.end(), [](const Particle& p) { return p.rotation != 0; }));

  // A second world with the same default configuration repeats the random sequence. Leaving out
  // the turn must not shift the draws behind the velocities, or the particles would no longer
  // match pair by pair.
  World other;
  ParticleSystem& puffs = other.createObject("Steam").addComponent<ParticleSystem>();
  puffs.burstCount = 20;
  puffs.turn = false;
  puffs.play();
  ASSERT_EQ(puffs.particles().size(), turned.size());
  for (size_t i = 0; i < turned.size(); ++i) {
    EXPECT_EQ(puffs.particles()[i].rotation, 0.0f);
    EXPECT_EQ(puffs.particles()[i].velocity.x, turned[i].velocity.x);  // the same random draws
    EXPECT_EQ(puffs.particles()[i].velocity.y, turned[i].velocity.y);
  }
}

TEST_F(ParticleSystemTest, HeadsWithinSpreadAroundDirection) {
  struct Case {
    float direction, spread;
  };
  for (Case c : {Case{90, 0}, Case{0, 90}, Case{180, 30}, Case{270, 360}}) {
    SCOPED_TRACE(testing::Message() << "direction " << c.direction << " spread " << c.spread);
    // Without this the last case's particles would still be playing, and play() would go on with
    // them instead of giving a new burst.
    fx.clear();
    fx.direction = c.direction;
    fx.spread = c.spread;
    fx.burstCount = 50;
    fx.play();
    ASSERT_EQ(fx.particles().size(), 50u);
    for (const Particle& p : fx.particles()) {
      EXPECT_NEAR(std::hypot(p.velocity.x, p.velocity.y), fx.speed, 0.01f);
      float heading = std::atan2(p.velocity.y, p.velocity.x) * RAD2DEG;
      // Takes the shorter way round the circle. atan2 gives -180 to 180, so a heading of -170
      // against a direction of 180 differs by -350, which remainder turns into 10.
      float off = std::remainder(heading - c.direction, 360.0f);
      // Spread is the full angle, half to each side: 30 around 180 allows 165 to 195.
      EXPECT_LE(std::abs(off), c.spread / 2 + 0.01f);
    }
  }
}

TEST_F(ParticleSystemTest, StreamEmitsRateTimesDuration) {
  struct Case {
    float rate, duration, dt;
    size_t count;
  };
  // 0.7 is just under 0.7 as a float: the stream must still give the 7th particle.
  const Case cases[] = {{30, 1, FRAME, 30}, {30, 1, 0.1f, 30},        {30, 1, 0.25f, 30},
                        {30, 1, 1.5f, 30},  {10, 0.7f, 1.0f / 60, 7}, {60, 0.7f, 1.0f / 30, 42}};
  fx.burstCount = 0;
  // Longer than the 1.5 s run, so nothing dies and the number alive is the number emitted.
  fx.lifetime = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << "/s for " << c.duration << " s in frames of " << c.dt);
    fx.clear();
    fx.rate = c.rate;
    fx.duration = c.duration;
    fx.play();
    // Runs past every duration. The case with a frame of 1.5 s does it in one step, and must still
    // stop at 30 particles rather than emit 45.
    run(1.5f, c.dt);
    EXPECT_EQ(fx.particles().size(), c.count);
    EXPECT_FALSE(fx.isEmitting());
    EXPECT_TRUE(fx.isPlaying());  // its particles still live
  }
}

// A particle is as old as the time since its own moment of emission, not since the frame that
// emitted it: otherwise a slow frame would puff out a clump.
TEST_F(ParticleSystemTest, StreamIsEvenAtAnyFrameRate) {
  fx.burstCount = 0;
  fx.rate = 10;
  fx.duration = 1;
  fx.lifetime = 10;
  fx.spread = 0;
  for (float dt : {9.0f / 16, FRAME, 3.0f / 16}) {
    SCOPED_TRACE(testing::Message() << "frames of " << dt);
    // The stream is only 0.5625 s into its 1 s here, so play() alone would carry on with it.
    // Stopping first makes the next play() start from zero.
    fx.stop();
    fx.clear();
    fx.play();
    run(9.0f / 16, dt);  // emissions at 0.1 .. 0.5
    std::vector<float> ages;
    for (const Particle& p : fx.particles()) {
      ages.push_back(p.age);
      EXPECT_NEAR(p.position.y, fx.speed * p.age, 0.01f);
    }
    std::sort(ages.begin(), ages.end());
    ASSERT_EQ(ages.size(), 5u);
    // The youngest left at 0.5 s and is 0.5625 - 0.5 = 0.0625 s old; each earlier one is 0.1 s
    // older, whatever the frame length.
    for (size_t i = 0; i < ages.size(); ++i) EXPECT_NEAR(ages[i], 0.0625f + 0.1f * float(i), 1e-4f);
  }
}

TEST_F(ParticleSystemTest, LoopingRunsUntilStoppedThenParticlesFinish) {
  fx.looping = true;
  fx.burstCount = 0;
  fx.rate = 20;
  fx.duration = 0.5f;
  fx.lifetime = 0.25f;
  fx.play();
  run(5);
  EXPECT_TRUE(fx.isEmitting());
  EXPECT_NEAR(double(fx.particles().size()), 5.0, 1.0);  // rate * lifetime alive at a time

  fx.stop();
  EXPECT_FALSE(fx.isPlaying()) << "stopped, though its particles finish their life";
  EXPECT_FALSE(fx.particles().empty());
  // One whole lifetime, enough for even a particle emitted just before the stop.
  run(0.25f);
  EXPECT_TRUE(fx.particles().empty());
}

TEST_F(ParticleSystemTest, PlayingWhilePlayingGoesOnAndAfterStopStartsAgain) {
  fx.burstCount = 4;
  fx.lifetime = 1;
  fx.play();
  run(0.2f);
  fx.play();  // a screen asking for hearts again while they fly
  EXPECT_EQ(fx.particles().size(), 4u);
  fx.stop();
  fx.play();  // a tool's effect started again right after its drag ended
  // The four stopped particles are still flying and the new burst adds four more.
  EXPECT_EQ(fx.particles().size(), 8u);
  EXPECT_TRUE(fx.isPlaying());
  run(1.1f);
  EXPECT_FALSE(fx.isPlaying()) << "a burst ends with its last particle";
  fx.play();
  EXPECT_EQ(fx.particles().size(), 4u);
}

TEST_F(ParticleSystemTest, LoopingBurstRepeatsEveryCycle) {
  fx.looping = true;
  fx.burstCount = 3;
  fx.duration = 0.25f;
  fx.lifetime = 10;
  fx.play();
  // Ends midway between the cycles at 0.75 and 1, so rounding cannot add or drop a burst: 4 cycles
  // of 3 give 12.
  run(0.875f);  // cycles begin at 0, 0.25, 0.5 and 0.75
  EXPECT_EQ(fx.particles().size(), 12u);
}

TEST_F(ParticleSystemTest, GravityBendsThePath) {
  fx.burstCount = 1;
  fx.direction = 0;
  fx.spread = 0;
  fx.speed = 100;
  fx.gravity = 100;
  fx.lifetime = 10;
  fx.play();
  float lastVy = 0;
  for (int i = 0; i < 64; ++i) {
    world.frame(FRAME);
    const Particle& p = fx.particles().at(0);
    EXPECT_LT(p.velocity.y, lastVy);
    EXPECT_NEAR(p.velocity.x, 100, 1e-3f);
    lastVy = p.velocity.y;
  }
  const Particle& p = fx.particles()[0];
  EXPECT_NEAR(p.velocity.y, -100, 1e-3f);
  EXPECT_NEAR(p.position.x, 100, 1e-2f);
  // The tolerance leaves room for stepping by frames: moving velocity before position would give
  // 100 * (64 * 65 / 2) / 64^2 = 50.78 instead of 50.
  EXPECT_NEAR(p.position.y, -50, 1.0f);  // g t^2 / 2
}

TEST_F(ParticleSystemTest, SizeAndColourFollowTheLife) {
  fx.burstCount = 1;
  fx.lifetime = 1;
  fx.startSize = 48;
  fx.endSize = 24;
  fx.startColor = {1, 0.5f, 0, 1};
  fx.endColor = {0, 0.5f, 1, 0};
  fx.play();
  struct Case {
    float at, size;
    Color color;
  };
  // Linear between start and end by age over lifetime: at 0.25 the size is 48 - 24 * 0.25 = 42 and
  // red is 1 - 0.25 = 0.75.
  const Case cases[] = {{0.25f, 42, {0.75f, 0.5f, 0.25f, 0.75f}},
                        {0.5f, 36, {0.5f, 0.5f, 0.5f, 0.5f}},
                        {0.75f, 30, {0.25f, 0.5f, 0.75f, 0.25f}}};
  float now = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.at);
    // Only the step since the last case, as the same particle lives through all three.
    run(c.at - now);
    now = c.at;
    const Particle& p = fx.particles().at(0);
    EXPECT_FLOAT_EQ(p.age, c.at);
    EXPECT_FLOAT_EQ(p.size, c.size);
    EXPECT_EQ(p.color, c.color);
  }
}

TEST_F(ParticleSystemTest, MaxParticlesCapsWithoutGrowing) {
  fx.maxParticles = 50;
  fx.burstCount = 80;
  fx.play();
  EXPECT_EQ(fx.particles().size(), 50u);
  fx.play();
  EXPECT_EQ(fx.particles().size(), 50u);

  fx.clear();
  fx.looping = true;
  fx.burstCount = 0;
  // 1000 a second living 0.2 s would keep 200 alive, so the cap of 50 is what holds the number
  // down.
  fx.rate = 1000;
  fx.lifetime = 0.2f;
  fx.play();
  // Taken before the stream's first particle: growing the vector later would change its capacity.
  const Particle* storage = fx.particles().data();
  const size_t capacity = fx.particles().capacity();
  size_t most = 0;
  for (int i = 0; i < 200; ++i) {
    world.frame(FRAME);
    most = std::max(most, fx.particles().size());
  }
  EXPECT_EQ(most, 50u);
  EXPECT_EQ(fx.particles().data(), storage);  // the steady state never reallocates
  EXPECT_EQ(fx.particles().capacity(), capacity);
}

// Flattens the particles, in their stored order, into one list of floats that can be compared
// without tolerance, so a change in the order of random draws or of particles shows up too.
std::vector<float> fingerprint(uint64_t seed) {
  WorldConfig config;
  config.seed = seed;
  World world(config);
  auto& fx = world.createObject("Sparkles").addComponent<ParticleSystem>();
  fx.rate = 40;
  fx.gravity = 300;
  fx.play();
  for (int i = 0; i < 30; ++i) world.frame(FRAME);
  std::vector<float> out;
  for (const Particle& p : fx.particles())
    out.insert(out.end(), {p.position.x, p.position.y, p.velocity.x, p.velocity.y, p.rotation, p.age});
  return out;
}

TEST(ParticleSystemSeedTest, SameSeedSameParticles) {
  std::vector<float> first = fingerprint(7);
  // Two empty lists would be equal and prove nothing.
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, fingerprint(7));
  EXPECT_NE(first, fingerprint(8));
}

TEST_F(ParticleSystemTest, HidingClearsAndShowingPlaysOnAwakeAfresh) {
  GameObject& hidden = world.createObject("Stars");
  // Hidden before the component is added, so its fields can be set before showing the object
  // starts it.
  hidden.setActive(false);
  auto& stars = hidden.addComponent<ParticleSystem>();
  stars.playOnAwake = true;
  stars.burstCount = 5;
  stars.lifetime = 10;
  EXPECT_FALSE(stars.isPlaying());

  hidden.setActive(true);
  EXPECT_EQ(stars.particles().size(), 5u);
  run(0.5f);
  hidden.setActive(false);
  EXPECT_FALSE(stars.isPlaying());
  hidden.setActive(true);
  ASSERT_EQ(stars.particles().size(), 5u);
  // Age 0 and a count of 5 show a new burst, not the old one resumed. With a lifetime of 10 the
  // old particles could not have died by themselves.
  EXPECT_EQ(stars.particles()[0].age, 0);
}

TEST_F(ParticleSystemTest, LayoutNamesItsFieldsAndOperations) {
  const TypeInfo& info = Registry::global().add<ParticleSystem>("ParticleSystem");
  std::set<std::string> names;
  for (const FieldInfo& f : info.fields) names.insert(f.name);
  // Compares whole sets, so order is free, but adding, removing or renaming a registered field
  // means changing this list.
  EXPECT_EQ(names, (std::set<std::string>{"sprite", "burstCount", "rate", "duration", "looping", "lifetime",
                                          "speed", "spread", "direction", "gravity", "startSize", "endSize",
                                          "startColor", "endColor", "playOnAwake", "maxParticles", "turn"}));
  ASSERT_NE(info.operation("Play"), nullptr);
  ASSERT_NE(info.operation("Stop"), nullptr);
  // Looping keeps it emitting until told to stop, so the change seen below comes from the Stop
  // operation.
  fx.looping = true;
  info.operation("Play")->call(fx, {});
  EXPECT_TRUE(fx.isEmitting());
  info.operation("Stop")->call(fx, {});
  EXPECT_FALSE(fx.isEmitting());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Calm motion: a burst of half as many (never none of one that has any), flying at half the
// speed; a stream at half its rate.
TEST_F(ParticleSystemTest, UnderCalmMotionBurstsAreFewerAndSlower) {
  fx.lifetime = 1;
  fx.speed = 200;
  struct Case {
    bool calm;
    int burst;
    size_t particles;
    float speed;
  };
  // Half of 12 is 6, while half of 1 is held at 1 rather than rounded down to none.
  for (const Case& c : {Case{false, 12, 12, 200}, Case{true, 12, 6, 100}, Case{true, 1, 1, 100}}) {
    SCOPED_TRACE(std::to_string(c.calm) + " " + std::to_string(c.burst));
    world.setCalmMotion(c.calm);
    fx.clear();
    fx.burstCount = c.burst;
    fx.play();
    ASSERT_EQ(fx.particles().size(), c.particles);
    for (const Particle& p : fx.particles())
      EXPECT_NEAR(std::hypot(p.velocity.x, p.velocity.y), c.speed, 1e-3f);
    fx.stop();
  }
  world.setCalmMotion(true);
  fx.clear();
  fx.burstCount = 0;
  fx.rate = 64;
  fx.duration = 1;
  fx.play();
  run(1);
  // 64 a second halved over 1 s. The lifetime is also 1 s, so the earliest particles are still
  // alive to be counted.
  EXPECT_NEAR(double(fx.particles().size()), 32, 1);
}

}  // namespace
}  // namespace engine
