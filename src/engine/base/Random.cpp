#include "engine/base/Random.h"

#include <cmath>

// A fused multiply-add rounds differently from a multiply then an add, which
// would break same-seed-same-game across CPUs. GCC keeps them apart in ISO
// mode; this tells clang too.
#if defined(__clang__)
#pragma STDC FP_CONTRACT OFF
#endif

namespace engine {

namespace {
constexpr uint64_t MULTIPLIER = 6364136223846793005ULL;
constexpr uint64_t INCREMENT = 1442695040888963407ULL;  // any odd constant; one fixed stream
}  // namespace

Random::Random(uint64_t seed) { this->seed(seed); }

void Random::seed(uint64_t seed) {
  state_ = 0;
  next();
  state_ += seed;
  next();
}

uint32_t Random::next() {
  uint64_t old = state_;
  state_ = old * MULTIPLIER + INCREMENT;
  auto xorShifted = static_cast<uint32_t>(((old >> 18U) ^ old) >> 27U);
  auto rotation = static_cast<uint32_t>(old >> 59U);
  return (xorShifted >> rotation) | (xorShifted << ((32U - rotation) & 31U));
}

int Random::range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Up to 2^32 - 1 values, so the span fits 32 bits.
  auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Multiply-and-shift; draws landing in the short leftover slice are redrawn
  // so every value is equally likely.
  uint64_t product = static_cast<uint64_t>(next()) * span;
  auto low = static_cast<uint32_t>(product);
  if (low < span) {
    uint32_t threshold = (0U - span) % span;
    while (low < threshold) {
      product = static_cast<uint64_t>(next()) * span;
      low = static_cast<uint32_t>(product);
    }
  }
  return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(product >> 32U));
}

float Random::range(float minInclusive, float maxInclusive) {
  if (!(maxInclusive > minInclusive)) return minInclusive;
  float t = value();
  float width = maxInclusive - minInclusive;
  float v;
  if (std::isfinite(width)) {
    float offset = width * t;
    v = minInclusive + offset;
  } else {
    // Ends so far apart that their distance overflows: blend them instead.
    float fromMin = minInclusive * (1.0f - t);
    float fromMax = maxInclusive * t;
    v = fromMin + fromMax;
  }
  // Rounding in the sum can step one ulp past either end.
  if (v < minInclusive) return minInclusive;
  if (v > maxInclusive) return maxInclusive;
  return v;
}

float Random::value() {
  // 24 bits fit a float exactly and the division is correctly rounded, so the
  // result is the same everywhere and the top draw gives exactly 1.
  return static_cast<float>(next() >> 8U) / 16777215.0f;
}

}  // namespace engine
