// Script lines that once made the reader hang: a drag is a finger's stroke, at most 60 s.

#include <gtest/gtest.h>

#include <string>

#include "app/Script.h"

namespace {

TEST(ScriptLimitsTest, DragTimeIsAboveZeroAndUpTo60Seconds) {
  struct Case {
    const char* line;
    bool accepted;
    size_t events;  // press, 30 moves a second, release
  };
  const Case cases[] = {
      {"drag 0 0 100 100 60", true, 1800 + 2},
      {"drag 0 0 100 100 0.5", true, 15 + 2},
      {"drag 0 0 100 100 60.001", false, 0},
      {"drag 0 0 0 0 12577777", false, 0},
      {"drag 0 0 0 0 1e300", false, 0},
      {"drag 0 0 0 0 0", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string error;
    auto script = app::Script::parse(c.line, "t.txt", error);
    ASSERT_EQ(script.has_value(), c.accepted) << error;
    if (script) {
      EXPECT_EQ(script->events().size(), c.events);
    } else {
      EXPECT_EQ(error, "t.txt:1: drag needs a time in seconds above 0 and up to 60");
    }
  }
}

}  // namespace
