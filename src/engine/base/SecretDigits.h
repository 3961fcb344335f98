#pragma once
// Digits that nobody can work out from what they saw before, for a grown-up's check. Outside
// scripted runs every opening seeds a generator of its own from the system's entropy, so the
// digits differ from opening to opening and from launch to launch, and no draw of the game's
// seeded random numbers tells them. A scripted or headless run draws from one generator seeded
// from the run's seed instead, so that it replays exactly.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Random.h"

namespace engine {

class SecretDigits {
 public:
  using Entropy = std::function<uint64_t()>;

  // A fresh generator from `entropy` at every opening (the system's by default).
  static std::shared_ptr<SecretDigits> fromEntropy(Entropy entropy = systemEntropy);
  // One generator for the run, seeded once from the run's seed.
  static std::shared_ptr<SecretDigits> fromSeed(uint64_t seed);
  // 64 bits from the system's entropy source.
  static uint64_t systemEntropy();

  // A new opening of the check: with entropy, a generator seeded afresh.
  void opening();
  // `count` digits from 0 to 9, each equally likely.
  std::vector<int> draw(int count);

 private:
  SecretDigits() = default;
  Entropy entropy_;  // empty: seeded once
  Random random_;
};

}  // namespace engine
