// Script points written from a view edge ("right-170") land where an object anchored to that
// edge is, at every view shape; the rest of the point stays on the safe area.

#include <gtest/gtest.h>

#include <string>

#include "app/Script.h"

namespace {

TEST(ScriptEdgeTest, APointFromAnEdgeMovesWithThatEdge) {
  struct Case {
    const char* line;
    int w, h;
    float x, y;  // screen pixels, bottom-left origin
  };
  const Case cases[] = {
      {"press right-170 160", 1280, 720, 1110, 560},
      {"press right-170 160", 2340, 1080, 2085, 840},  // 19.5:9: the right edge 140 px further
      {"press right-170 160", 1024, 768, 888, 544},    // 4:3: as wide as the safe area
      {"press left+30 360", 2340, 1080, 45, 540},
      {"press 1110 160", 2340, 1080, 1875, 840},    // no edge: the safe area's point
      {"press 640 bottom-40", 1024, 768, 512, 32},  // 4:3: the bottom edge 120 px lower
      {"press 640 top+0", 1024, 768, 512, 768},
      {"release right-0 bottom-0", 2560, 1600, 2560, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line) + " at " + std::to_string(c.w) + "x" + std::to_string(c.h));
    std::string error;
    auto script = app::Script::parse(c.line, "t.txt", error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->events().size(), 1u);
    const app::ScriptEvent& e = script->events()[0];
    const engine::Vec2 p = app::referenceToScreen(e.position, c.w, c.h, e.edgeX, e.edgeY);
    EXPECT_NEAR(p.x, c.x, 0.01);
    EXPECT_NEAR(p.y, c.y, 0.01);
  }
}

TEST(ScriptEdgeTest, EdgesAreNamedForTheirAxisAndDistancesStayOnTheReference) {
  struct Case {
    const char* line;
    const char* error;  // after "t.txt:1: "
  };
  const char* NEEDS = "press needs X Y in reference pixels (X may be left+N or right-N, Y top+N or bottom-N)";
  const Case cases[] = {
      {"press top+10 100", NEEDS},  // an edge of the other axis
      {"press 100 right-10", NEEDS},
      {"press right+10 100", NEEDS},  // beyond the edge
      {"press left-10 100", NEEDS},
      {"press right-1281 100", NEEDS},  // further in than the reference is wide
      {"press right- 100", NEEDS},
      {"press right-x 100", NEEDS},
      {"drag right-170 160 500 600", "drag needs both its ends held to the same edges"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string error;
    EXPECT_FALSE(app::Script::parse(c.line, "t.txt", error));
    EXPECT_EQ(error, std::string("t.txt:1: ") + c.error);
  }
  // A drag from an edge holds every move of its stroke to it.
  std::string error;
  auto drag = app::Script::parse("drag right-170 160 right-170 580 0.2", "t.txt", error);
  ASSERT_TRUE(drag) << error;
  for (const app::ScriptEvent& e : drag->events()) EXPECT_EQ(e.edgeX, 1);
}

}  // namespace
