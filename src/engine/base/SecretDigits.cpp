#include "engine/base/SecretDigits.h"

#include <random>

namespace engine {

namespace {
// Spreads a small seed over all 64 bits (splitmix64's finaliser), so that the run's seed gives
// the check a stream unlike the game's own from the same seed.
uint64_t mix(uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}
}  // namespace

uint64_t SecretDigits::systemEntropy() {
  std::random_device device;
  return (uint64_t(device()) << 32) ^ uint64_t(device());
}

std::shared_ptr<SecretDigits> SecretDigits::fromEntropy(Entropy entropy) {
  std::shared_ptr<SecretDigits> out(new SecretDigits());
  out->entropy_ = entropy ? std::move(entropy) : Entropy(systemEntropy);
  return out;
}

std::shared_ptr<SecretDigits> SecretDigits::fromSeed(uint64_t seed) {
  std::shared_ptr<SecretDigits> out(new SecretDigits());
  out->random_.seed(mix(seed));
  return out;
}

void SecretDigits::opening() {
  if (entropy_) random_.seed(mix(entropy_()));
}

std::vector<int> SecretDigits::draw(int count) {
  std::vector<int> out;
  for (int i = 0; i < count; ++i) out.push_back(random_.range(0, 10));
  return out;
}

}  // namespace engine
