// The simulated networks' thread: an answer is posted on the first clock at or past its time,
// also after many frames in which nothing was due (frames then leave the thread asleep), and
// answers due together keep the order of their time, then of their requests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/MainThreadQueue.h"
#include "game/ads/sdk/SimulatedNetwork.h"

using game::ads::sim::NetworkThread;

namespace {

struct NetworkThreadTest : ::testing::Test {
  engine::MainThreadQueue queue;
  NetworkThread network{queue};
  std::shared_ptr<int> owner = std::make_shared<int>(0);
  std::vector<std::string> answers;

  void ask(double delay, std::string name) {
    network.answerAfter(delay, owner, [this, name] { answers.push_back(name); });
  }
  // One frame: the clock moves on, the thread posts what is due, the main thread runs it.
  void frameAt(double seconds) {
    network.setClock(seconds);
    network.waitIdle();
    queue.drain();
  }
};

}  // namespace

TEST_F(NetworkThreadTest, AnswersArriveOnTheFirstFrameAtOrPastTheirTime) {
  ask(1.0, "late");
  ask(0.5, "early");
  ask(0.5, "early, asked second");
  double t = 0;
  std::vector<std::pair<double, std::vector<std::string>>> seen;
  for (int frame = 1; frame <= 90; ++frame) {
    t = frame / 60.0;
    frameAt(t);
    if (!answers.empty()) seen.emplace_back(t, std::exchange(answers, {}));
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NEAR(seen[0].first, 30 / 60.0, 1e-9);
  EXPECT_EQ(seen[0].second, (std::vector<std::string>{"early", "early, asked second"}));
  EXPECT_NEAR(seen[1].first, 60 / 60.0, 1e-9);
  EXPECT_EQ(seen[1].second, (std::vector<std::string>{"late"}));

  // Asked after a long quiet spell, and a clock that jumps past two answers at once.
  for (int frame = 91; frame <= 600; ++frame) frameAt(frame / 60.0);
  ask(2.0, "second");
  ask(1.0, "first");
  frameAt(10.0 + 0.5);
  EXPECT_TRUE(answers.empty());
  frameAt(10.0 + 5.0);
  EXPECT_EQ(answers, (std::vector<std::string>{"first", "second"}));
}

TEST_F(NetworkThreadTest, AClockThatGoesBackPostsNothingEarly) {
  frameAt(5.0);
  ask(1.0, "at six");
  frameAt(4.0);
  frameAt(5.9);
  EXPECT_TRUE(answers.empty());
  frameAt(6.0);
  EXPECT_EQ(answers, std::vector<std::string>{"at six"});
}
