// The game view inside a window of any shape: the whole window from 4:3 to 21:9, bars beyond.

#include <gtest/gtest.h>

#include "app/Display.h"

namespace {

TEST(FitViewTest, FillsTheWindowFrom4x3To21x9AndCentresTheNearestShapeBeyond) {
  struct Case {
    const char* name;
    int width, height;
    SDL_Rect view;
  };
  // At 3000x1000 the widest view is 1000 * 21 / 9 = 2333 across; of the 667 left over, 333 go left
  // and the odd pixel right. At 1000x1000 the height is 1000 * 3 / 4 = 750, with 125 above and
  // below. 2520x1080 is exactly 21:9 and still has no bars.
  const Case cases[] = {
      {"16:9", 1280, 720, {0, 0, 1280, 720}},
      {"4:3 tablet", 1024, 768, {0, 0, 1024, 768}},
      {"16:10 tablet", 2560, 1600, {0, 0, 2560, 1600}},
      {"19.5:9 phone", 2340, 1080, {0, 0, 2340, 1080}},
      {"21:9 phone", 2520, 1080, {0, 0, 2520, 1080}},
      {"3:1 window: 21:9 with bars left and right", 3000, 1000, {333, 0, 2333, 1000}},
      {"square window: 4:3 with bars above and below", 1000, 1000, {0, 125, 1000, 750}},
      {"nothing: one pixel", 0, 0, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SDL_Rect v = app::fitView(c.width, c.height);
    EXPECT_EQ(v.x, c.view.x);
    EXPECT_EQ(v.y, c.view.y);
    EXPECT_EQ(v.w, c.view.w);
    EXPECT_EQ(v.h, c.view.h);
  }
}

}  // namespace
