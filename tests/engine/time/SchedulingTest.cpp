// Delayed calls by name and timed sequences: when they run, frame by frame.

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Steps a World in fixed frames of 1/60 s, so delays can be checked to the exact frame. The Timer
// component notes the frame number whenever its delayed call or its sequence does something, and
// the fixture makes one Timer on one object before each test. A test starts work by name, runs a
// number of frames and then looks at the noted frames and the world's counters.
constexpr float FRAME = 1.0f / 60.0f;

class Timer : public Component {
 public:
  int pings = 0;
  // Shared by Ping and Drain, so a test using both has to tell the entries apart itself.
  std::vector<uint64_t> frames;
  float fill = 1;
  void Ping() {
    ++pings;
    frames.push_back(world().frameCount());
  }
  // Drains a bar in 100 steps of 0.01 s, as the progress bars do.
  Routine Drain() {
    co_await wait(0.9f);
    // The exact comparison works because fill starts as precisely 1. Another value means a
    // different drain has begun, and this one gives way.
    if (fill != 1) co_return;
    // Adding 0.01f over and over rounds to slightly below 1, so the hundredth step still runs and
    // leaves fill just above 0.
    for (float i = 0.01f; i <= 1; i += 0.01f) {
      fill = 1 - i;
      frames.push_back(world().frameCount());
      co_await wait(0.01f);
    }
  }
  static void describe(Describe<Timer>& d) {
    d.operation("Ping", &Timer::Ping);
    d.routine("Drain", &Timer::Drain);
  }
};

struct SchedulingTest : ::testing::Test {
  World world;
  Timer* timer;
  SchedulingTest() {
    Registry::global().add<Timer>("Timer");
    timer = &world.createObject("t").addComponent<Timer>();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(FRAME);
  }
};

}  // namespace

TEST_F(SchedulingTest, DelayedCallRunsOnTheFirstFrameItIsDue) {
  timer->invoke("Ping", 1.0f);
  frames(59);
  EXPECT_EQ(timer->pings, 0);
  frames(1);
  EXPECT_EQ(timer->pings, 1);
  // The first frame counts as 1, so 1.0 s falls due in frame 60.
  EXPECT_EQ(timer->frames.back(), 60u);
  frames(120);
  EXPECT_EQ(timer->pings, 1);
}

TEST_F(SchedulingTest, DelayedCallThatReschedulesItselfKeepsItsPeriod) {
  struct Cheer : Component {
    std::vector<double> times;
    void StartPlaySound() {
      // Reschedules from inside the call, so a period is counted from the frame in which the call
      // ran.
      invoke("StartPlaySound", 15);
      times.push_back(world().time());
    }
    static void describe(Describe<Cheer>& d) { d.operation("StartPlaySound", &Cheer::StartPlaySound); }
  };
  Registry::global().add<Cheer>("CheerTest");
  auto& cheer = world.createObject("c").addComponent<Cheer>();
  cheer.invoke("StartPlaySound", 5);
  // 36 s cover the calls at 5, 20 and 35 s but not the one at 50 s. Each call may come up to a
  // frame late and hands that on to the next, hence the growing tolerance.
  frames(60 * 36);
  ASSERT_EQ(cheer.times.size(), 3u);
  EXPECT_NEAR(cheer.times[0], 5, FRAME);
  EXPECT_NEAR(cheer.times[1], 20, 2 * FRAME);
  EXPECT_NEAR(cheer.times[2], 35, 3 * FRAME);
}

TEST_F(SchedulingTest, UnknownNamesAreLoggedNotFatal) {
  LogCapture log;
  timer->invoke("Nope", 0.1f);
  EXPECT_FALSE(timer->startRoutine("Nope"));
  EXPECT_FALSE(timer->call("Nope"));
  // Runs past the 0.1 s delay, so an error logged late would also show up in the count of three.
  frames(10);
  EXPECT_EQ(log.count(LogLevel::Error), 3u);
}

TEST_F(SchedulingTest, ShortWaitLastsOneFrameAndAHundredTakeAHundredFrames) {
  timer->startRoutine("Drain");
  const uint64_t started = world.frameCount();
  frames(54);  // 0.9 s at 60 Hz
  ASSERT_EQ(timer->frames.size(), 1u);
  EXPECT_EQ(timer->frames[0], started + 54);
  frames(200);
  ASSERT_EQ(timer->frames.size(), 100u);
  // 0.01 s is less than a frame, so each wait ends at the next frame; the time left over does not
  // buy a second step.
  for (size_t i = 1; i < timer->frames.size(); ++i) EXPECT_EQ(timer->frames[i], timer->frames[i - 1] + 1);
  EXPECT_LT(timer->fill, 0.000001f);
  EXPECT_GT(timer->fill, 0.0f);
  EXPECT_EQ(world.runningRoutineCount(), 0u);
}

TEST_F(SchedulingTest, SeveralSequencesOfOneComponentInterleave) {
  timer->startRoutine("Drain");
  frames(30);
  // The first wait ends at frame 54, the second at 30 + 54 = 84, when fill has long left 1.
  timer->startRoutine("Drain");  // a second release within the first wait
  frames(24);
  EXPECT_FLOAT_EQ(timer->fill, 0.99f) << "the first one drains";
  frames(30);
  // The second finds the bar no longer full after its own wait and ends there.
  EXPECT_EQ(world.runningRoutineCount(), 1u);
  frames(200);
  EXPECT_EQ(timer->frames.size(), 100u);
  EXPECT_LT(timer->fill, 0.000001f);
}

TEST_F(SchedulingTest, HidingTheObjectEndsItsSequencesButNotItsDelayedCalls) {
  timer->invoke("Ping", 0.5f);
  timer->startRoutine("Drain");
  // Ends the waiting drain at once, while Ping still runs on the hidden object.
  timer->gameObject().setActive(false);
  frames(120);
  EXPECT_EQ(timer->pings, 1);
  EXPECT_TRUE(timer->frames.size() == 1u);  // the Ping; the drain never ran
  EXPECT_EQ(world.runningRoutineCount(), 0u);
  LogCapture log;
  EXPECT_FALSE(timer->startRoutine("Drain"));
  EXPECT_TRUE(log.contains("hidden object"));
}

TEST_F(SchedulingTest, PausedWorldStandsStill) {
  timer->invoke("Ping", 0.1f);
  world.setPaused(true);
  // A full second passes here against a delay of 0.1 s. The 6 frames after resuming make up the
  // 0.1 s, so paused time did not count.
  frames(60);
  EXPECT_EQ(timer->pings, 0);
  world.setPaused(false);
  frames(6);
  EXPECT_EQ(timer->pings, 1);
}
