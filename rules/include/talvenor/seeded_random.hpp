// A small pseudo-random generator whose output this library fixes for every
// platform and compiler (standard library distributions differ between
// implementations), so that a seed reproduces the same numbers everywhere.
#pragma once

#include <cstdint>

namespace talvenor {

class SeededRandom {
 public:
  explicit SeededRandom(std::uint64_t seed) noexcept;

  // The next 64 random bits.
  std::uint64_t Next() noexcept;

  // Uniform over 0 to bound - 1, without modulo bias; bound must be > 0.
  std::uint64_t Below(std::uint64_t bound) noexcept;

 private:
  std::uint64_t state_;
};

}  // namespace talvenor
