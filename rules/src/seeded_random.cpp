#include "talvenor/seeded_random.hpp"

namespace talvenor {

namespace {

// The high 64 bits of a 64 x 64-bit product, in portable arithmetic.
std::uint64_t HighProduct(std::uint64_t a, std::uint64_t b,
                          std::uint64_t& low) noexcept {
  const std::uint64_t aLow = a & 0xFFFFFFFFu, aHigh = a >> 32;
  const std::uint64_t bLow = b & 0xFFFFFFFFu, bHigh = b >> 32;
  const std::uint64_t lowLow = aLow * bLow;
  const std::uint64_t highLow = aHigh * bLow;
  const std::uint64_t lowHigh = aLow * bHigh;
  const std::uint64_t highHigh = aHigh * bHigh;
  const std::uint64_t middle =
      (lowLow >> 32) + (highLow & 0xFFFFFFFFu) + (lowHigh & 0xFFFFFFFFu);
  low = (middle << 32) | (lowLow & 0xFFFFFFFFu);
  return highHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32);
}

}  // namespace

SeededRandom::SeededRandom(std::uint64_t seed) noexcept : state_(seed) {}

// SplitMix64 (Steele, Lea and Flood, "Fast splittable pseudorandom number
// generators", 2014): a Weyl sequence through a 64-bit finaliser.
std::uint64_t SeededRandom::Next() noexcept {
  state_ += 0x9E3779B97F4A7C15u;
  std::uint64_t z = state_;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

// Lemire, "Fast random integer generation in an interval" (2019): the high
// half of a 64 x 64-bit product, redrawn only in the rare low-half cases
// that would bias it.
std::uint64_t SeededRandom::Below(std::uint64_t bound) noexcept {
  std::uint64_t low;
  std::uint64_t high = HighProduct(Next(), bound, low);
  if (low < bound) {
    const std::uint64_t threshold = (0 - bound) % bound;
    while (low < threshold) high = HighProduct(Next(), bound, low);
  }
  return high;
}

}  // namespace talvenor
