#include "engine/base/FloatText.h"

#include <array>
#include <charconv>
#include <cmath>

namespace engine {

std::string floatText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  // Shortest round trip; to_chars picks plain or exponent notation, whichever is shorter.
  std::array<char, 32> buffer{};
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  if (error != std::errc()) return "NaN";  // cannot happen with 32 characters for a float
  return std::string(buffer.data(), end);
}

}  // namespace engine
