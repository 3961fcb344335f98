// Screen captures are capped so that a huge request cannot exhaust memory.

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/base/Services.h"

using namespace engine;

// Feeds sizes below, at and over 8192 pixels on the long side through capCaptureSize, expecting a
// warning only when one shrinks.
TEST(ServicesTest, CaptureSizeIsCappedOnTheLongSideKeepingTheShape) {
  struct Case {
    int w, h, wantW, wantH;
    bool warns;
  } cases[] = {
      {1280, 720, 1280, 720, false},
      {8192, 4608, 8192, 4608, false},
      {1280 * 16, 720 * 16, 8192, 4608, true},
      {720, 40000, 147, 8192, true},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so the count starts from zero.
    LogCapture log;
    int w = c.w, h = c.h;
    // Changes both in place: 720x40000 scales by 8192/40000 = 0.2048, and the width of 147.456
    // becomes 147.
    capCaptureSize(w, h);
    EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.wantH) << c.w << "x" << c.h;
    EXPECT_EQ(log.count(LogLevel::Warning), c.warns ? 1u : 0u);
  }
}
