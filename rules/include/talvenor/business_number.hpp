// 統一編號, the Unified Business Number of a company or organisation:
// eight digits, the last of which makes the weighted sum come out right.
//
// The rule: multiply the digits by 1, 2, 1, 2, 1, 2, 4, 1 and add up the
// digits of the eight products. The number is valid when that sum is
// divisible by 5. Before 2023 it had to be divisible by 10, and older
// systems still ask that (`legacy`). When the seventh digit is 7, its
// product 28 has digit sum 10, which counts as either 1 or 0: the number
// is valid when either choice makes the sum divisible.
//
// Worked examples:
//   22099131: products 2 4 0 18 9 2 12 1, digit sums 2+4+0+9+9+2+3+1 = 30:
//             valid, and valid before 2023 too.
//   47217677: products 4 14 2 2 7 12 28 7, digit sums 4+5+2+2+7+3+(1|0)+7
//             = 31 or 30: valid (30), and before 2023 too.
//   00000005: digit sum 5: valid since 2023 only.
//   22822280: products 2 4 8 4 2 4 32 0, digit sums 2+4+8+4+2+4+5+0 = 29:
//             not valid.
#pragma once

#include "talvenor/id_kinds.hpp"
#include "talvenor/seeded_random.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace talvenor {

inline constexpr int BusinessNumberLength = 8;
inline constexpr std::array<int, BusinessNumberLength> BusinessNumberWeights = {1, 2, 1, 2,
                                                                                  1, 2, 4, 1};
// What the sum must be divisible by: since 2023, and before.
inline constexpr int BusinessNumberDivisor = 5;
inline constexpr int LegacyBusinessNumberDivisor = 10;

struct BusinessNumberCheck {
  // Ok, Empty, WrongLength (not eight characters), BadForm (a character
  // that is not an ASCII digit) or BadChecksum (the sum does not divide).
  IDReason reason = IDReason::Empty;
  // Zero-based position, in characters, of the first character that is
  // not a digit (BadForm), or of the last digit (BadChecksum).
  std::optional<std::uint8_t> position;
  // Passes the rule of before 2023 as well.
  bool legacy = false;

  bool valid() const noexcept { return reason == IDReason::Ok; }
};

// Checks UTF-8 text (any bytes) as a business number. Nothing is tidied
// first: normalise (normalise.hpp) to take spaces, dashes and full-width
// digits. Allocates nothing and never throws.
BusinessNumberCheck CheckBusinessNumber(std::string_view utf8) noexcept;

inline bool IsValidBusinessNumber(std::string_view utf8) noexcept {
  return CheckBusinessNumber(utf8).valid();
}

// Random valid business numbers from a seed: each valid number equally
// likely; with `legacyOnly`, only those that pass the rule of before 2023
// too. The same seed gives the same numbers on every platform.
class BusinessNumberGenerator {
 public:
  BusinessNumberGenerator(std::uint64_t seed, bool legacyOnly) noexcept;
  std::array<char, BusinessNumberLength> Next() noexcept;

 private:
  SeededRandom random_;
  bool legacyOnly_;
};

}  // namespace talvenor
