// The main-thread queue: work posted from other threads runs on the main thread only, in the
// order it was posted, at the frame's fixed point before components update; work that belongs
// to an owner that has gone is dropped.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

constexpr float FRAME = 1.0f / 60.0f;

TEST(MainThreadQueueTest, TasksPostedOnOtherThreadsRunOnTheMainThreadInTheirOrder) {
  MainThreadQueue queue;
  const std::thread::id main = std::this_thread::get_id();
  std::vector<int> ran;
  std::atomic<int> offMain{0};
  // Two posting threads; each one's tasks must keep their order.
  auto poster = [&](int base) {
    for (int i = 0; i < 200; ++i)
      queue.post([&, value = base + i] {
        if (std::this_thread::get_id() != main) ++offMain;
        ran.push_back(value);
      });
  };
  std::thread a(poster, 0), b(poster, 1000);
  EXPECT_TRUE(ran.empty()) << "nothing runs before the main thread drains";
  a.join();
  b.join();
  EXPECT_EQ(queue.pending(), 400u);
  EXPECT_EQ(queue.drain(), 400u);
  EXPECT_EQ(offMain.load(), 0);
  ASSERT_EQ(ran.size(), 400u);
  std::vector<int> fromA, fromB;
  for (int v : ran) (v < 1000 ? fromA : fromB).push_back(v);
  for (size_t i = 0; i < 200; ++i) {
    EXPECT_EQ(fromA[i], int(i));
    EXPECT_EQ(fromB[i], int(1000 + i));
  }
  EXPECT_EQ(queue.drain(), 0u);
}

TEST(MainThreadQueueTest, ATaskOfAnOwnerThatIsGoneIsDroppedAndTheOthersStillRun) {
  MainThreadQueue queue;
  std::vector<std::string> ran;
  auto owner = std::make_shared<int>(0);
  std::thread worker([&] {
    queue.post(owner, [&] { ran.push_back("owned, owner gone"); });
    queue.post([&] { ran.push_back("unowned"); });
  });
  worker.join();
  auto kept = std::make_shared<int>(0);
  queue.post(kept, [&] { ran.push_back("owned, owner alive"); });
  owner.reset();  // destroyed on the main thread before the drain
  EXPECT_EQ(queue.drain(), 2u);
  EXPECT_EQ(ran, (std::vector<std::string>{"unowned", "owned, owner alive"}));
}

TEST(MainThreadQueueTest, WorkPostedWhileDrainingWaitsForTheNextDrain) {
  MainThreadQueue queue;
  int second = 0;
  queue.post([&] { queue.post([&] { ++second; }); });
  EXPECT_EQ(queue.drain(), 1u);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(queue.drain(), 1u);
  EXPECT_EQ(second, 1);
}

TEST(MainThreadQueueTest, ATaskThatDrainsAgainRunsWhatCameAfterItOnce) {
  MainThreadQueue queue;
  std::vector<int> ran;
  queue.post([&] {
    ran.push_back(1);
    queue.post([&] { ran.push_back(3); });
    queue.drain();
  });
  queue.post([&] { ran.push_back(2); });
  queue.drain();
  queue.drain();
  EXPECT_EQ(ran, (std::vector<int>{1, 3, 2}));
}

TEST(MainThreadQueueTest, ADrainOffTheMainThreadRunsNothingAndSaysSo) {
  LogCapture log;
  MainThreadQueue queue;
  int ran = 0;
  queue.post([&] { ++ran; });
  size_t drained = 99;
  std::thread([&] { drained = queue.drain(); }).join();
  EXPECT_EQ(drained, 0u);
  EXPECT_EQ(ran, 0);
  EXPECT_TRUE(log.contains("off the main thread"));
  EXPECT_EQ(queue.drain(), 1u);
}

// Notes, in its update, what the posted work had done by then.
class Reader : public Component {
 public:
  int* value = nullptr;
  std::vector<int> seen;
  void update() override { seen.push_back(*value); }
};

TEST(MainThreadQueueTest, TheWorldRunsPostedWorkBeforeComponentsUpdateInTheSameFrame) {
  LogCapture quiet;
  World world;
  int value = 0;
  auto& reader = world.createObject("reader").addComponent<Reader>();
  reader.value = &value;
  world.frame(FRAME);
  std::thread([&] { world.mainThread().post([&] { value = 7; }); }).join();
  world.frame(FRAME);
  EXPECT_EQ(reader.seen, (std::vector<int>{0, 7}));
}

}  // namespace
