#pragma once

#include <cstdint>

namespace engine {

// Seedable generator whose draws are the same on every platform: PCG32 with
// our own unbiased range mapping, so a seed replays the same game anywhere.
class Random {
 public:
  explicit Random(uint64_t seed = 1);
  void seed(uint64_t seed);
  // [minInclusive, maxExclusive); minInclusive (and no draw) when max <= min.
  int range(int minInclusive, int maxExclusive);
  // [minInclusive, maxInclusive]; minInclusive (and no draw) unless max > min.
  float range(float minInclusive, float maxInclusive);
  // [0, 1], both ends reachable.
  float value();

 private:
  uint32_t next();
  uint64_t state_ = 0;
};

}  // namespace engine
