#pragma once
// The default text form of a single-precision number: the shortest text that reads back as
// the same float ("0.01", "1", "0.35000002", "1e-05"). Log lines that show an opacity use it,
// so that a value that misses its mark by one rounding step shows that it does.

#include <string>

namespace engine {

std::string floatText(float value);

}  // namespace engine
