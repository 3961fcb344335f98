// A layout with a number no double can hold is a fault of that file, not an exception out of
// the reader (found by the layout fuzz target).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Layout.h"

namespace engine {
namespace {

TEST(LayoutNumberTest, NumberBeyondADoubleIsAFaultOfTheFile) {
  Layouts layouts("", nullptr);
  for (const char* text :
       {R"({"objects": [ 7e777 ]})", R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})",
        R"({"objects": [{"name": "A", "size": [-1e999, 1]}]})"}) {
    SCOPED_TRACE(text);
    std::vector<std::string> errors;
    std::shared_ptr<const LayoutFile> file;
    EXPECT_NO_THROW(file = layouts.parse("big.json", text, errors));
    EXPECT_EQ(file, nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("big.json: (file): (json): ", 0), 0u) << errors[0];
  }
}

}  // namespace
}  // namespace engine
