/*
 * Checks that log lines reach every live LogCapture, that the echo to stderr has its format and
 * can be silenced, and that lines from several threads all arrive. Captures nest, and the echo
 * switch is shared by the whole process, so the order in which captures end matters.
 */
#include "engine/base/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

TEST(LogTest, CaptureSeesLinesOnlyWhileAlive) {
  LogCapture outer;
  {
    LogCapture inner;
    Log::info("cap on");
    Log::warning("sponge low");
    Log::error("no towel");
    EXPECT_EQ(inner.texts(), (std::vector<std::string>{"cap on", "sponge low", "no towel"}));
    EXPECT_EQ(inner.lines()[1].level, LogLevel::Warning);
    EXPECT_EQ(inner.count(LogLevel::Error), 1u);
    EXPECT_TRUE(inner.contains("towel"));
    EXPECT_FALSE(inner.contains("soap"));
    inner.clear();
    EXPECT_TRUE(inner.lines().empty());
  }
  Log::write(LogLevel::Info, "after inner");  // must not reach the destroyed capture
  // The two are "cap on" and "after inner": the outer capture heard the inner one's lines as well,
  // and clearing the inner one left them in place.
  EXPECT_EQ(outer.count(LogLevel::Info), 2u);
  EXPECT_EQ(outer.lines().back().text, "after inner");
}

TEST(LogTest, EchoFormatAndSilencing) {
  {
    LogCapture loud(/*silenceEcho=*/false);
    testing::internal::CaptureStderr();
    Log::warning("bubbles everywhere");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[warning] bubbles everywhere\n");
  }
  {
    LogCapture outer;
    { LogCapture inner; }  // a nested capture ending must not switch echo back on
    testing::internal::CaptureStderr();
    Log::error("quiet please");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
  // This switch outlives the test, so it is set back to true at the end for the tests that follow.
  Log::setEcho(false);
  testing::internal::CaptureStderr();
  Log::info("off");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  Log::setEcho(true);
}

TEST(LogTest, WorkerThreadsLoseNoLines) {
  constexpr int THREADS = 8, LINES = 500;
  LogCapture capture;
  std::vector<std::thread> workers;
  for (int t = 0; t < THREADS; ++t) {
    workers.emplace_back([] {
      for (int i = 0; i < LINES; ++i) Log::info("tile done");
    });
  }
  // Every worker must have finished before the count, which is then 8 * 500 = 4000 lines.
  for (std::thread& w : workers) w.join();
  EXPECT_EQ(capture.count(LogLevel::Info), static_cast<size_t>(THREADS * LINES));
}

}  // namespace
}  // namespace engine
