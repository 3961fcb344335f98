// The default text of a float: shortest, exact on the way back, and the forms the log lines
// show for opacities that drift off their hundredths.

#include "engine/base/FloatText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

using engine::floatText;

namespace {

TEST(FloatTextTest, WritesTheShortestTextOfEachValue) {
  struct Case {
    float value;
    const char* text;
  };
  const std::vector<Case> cases{
      {0.0f, "0"},
      {-0.0f, "-0"},
      {1.0f, "1"},
      {0.01f, "0.01"},
      {0.5f, "0.5"},
      {-0.25f, "-0.25"},
      {0.99f, "0.99"},
      {0.1f + 0.2f, "0.3"},  // the float sum lands on 0.3's own float
      {0.01f + 0.01f + 0.01f, "0.03"},
      {1.0f - 0.01f * 3, "0.97"},
      {0.35000002f, "0.35000002"},  // one step above 0.35: all the digits it needs
      {16777216.0f, "16777216"},
      {1e-5f, "1e-05"},
      {3.4028235e38f, "3.4028235e+38"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
  };
  for (const Case& c : cases) EXPECT_EQ(floatText(c.value), c.text) << "wanted " << c.text;
}

TEST(FloatTextTest, ReadsBackAsTheSameFloatAlongAFadeInHundredths) {
  // The values a fade in steps of 0.01 passes through, each read back exactly.
  float alpha = 0;
  for (int step = 0; step <= 100; ++step, alpha += 0.01f) {
    const std::string text = floatText(alpha);
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), alpha) << text;
    EXPECT_LE(text.size(), 11u) << text;  // never the nine-digit-plus padding of a fixed format
  }
}

}  // namespace
