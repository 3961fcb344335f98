// Screen captures are capped so that a huge request cannot exhaust memory.

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/base/Services.h"

using namespace engine;

// A capture is made at the largest whole multiplier that fits the cap, so a request for 50
// times the screen gives the biggest sharp picture the cap allows instead of nothing.
TEST(ServicesTest, CaptureSizeIsTheLargestMultiplierThatFitsTheCap) {
  struct Case {
    int w, h, superSize, cap, wantW, wantH;
    bool warns;
  } cases[] = {
      {1280, 720, 1, 8192, 1280, 720, false},    {1280, 720, 3, 8192, 3840, 2160, false},
      {1280, 720, 50, 8192, 7680, 4320, false},  // 6 times: 7 would be 8960 wide
      {2340, 1080, 50, 8192, 7020, 3240, false}, {1280, 720, 0, 8192, 1280, 720, false},
      {1280, 720, -4, 8192, 1280, 720, false},   {8192, 4608, 2, 8192, 8192, 4608, false},
      {1280, 720, 50, 1000, 1000, 562, true},  // even the view itself is too large
      {720, 40000, 1, 8192, 147, 8192, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " x" + std::to_string(c.superSize));
    LogCapture log;
    const CaptureSize got = fitCaptureSize(c.w, c.h, c.superSize, c.cap);
    EXPECT_EQ(got.width, c.wantW);
    EXPECT_EQ(got.height, c.wantH);
    EXPECT_EQ(log.count(LogLevel::Warning), c.warns ? 1u : 0u);
  }
}
