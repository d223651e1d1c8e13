// The weighted sum behind the check digit, written once for the checksum test
// and the generator.
#pragma once

#include "talvenor/region_letters.hpp"

namespace talvenor::detail {

// Sum of a number without its check digit: the letter code's tens digit
// weighs 1 and its units digit 9, then the eight digits after the letter
// (gender digit and serial) weigh 8 down to 1. `digits` points at those eight
// characters.
constexpr int WeightedSum(int letterCode, const char* digits) noexcept {
  const auto [tens, units] = DigitsOfLetterCode(letterCode);
  int sum = tens * 1 + units * 9;
  for (int i = 0; i < 8; ++i) sum += (digits[i] - '0') * (8 - i);
  return sum;
}

// The digit that makes a weighted sum a multiple of 10.
constexpr int CheckDigitFor(int weightedSum) noexcept {
  return (10 - weightedSum % 10) % 10;
}

}  // namespace talvenor::detail
