// Letter look-ups for the checksum and the generator. Part of the inline
// tests in id_verify.hpp; not an interface of its own.
// The position table is derived from RegionLetters at compile time by the
// same search from the start, so it gives the first matching position and
// nothing for a byte outside the table, without a loop over 26 letters per
// call.
#pragma once

#include "talvenor/region_letters.hpp"
#include "talvenor/detail/weighted_sum.hpp"

#include <array>

namespace talvenor::detail {

inline constexpr std::array<signed char, 256> LetterPositions = [] {
  std::array<signed char, 256> table{};
  table.fill(-1);
  for (int position = RegionCount - 1; position >= 0; --position) {
    const auto byte = static_cast<unsigned char>(RegionLetters[position]);
    table[byte] = static_cast<signed char>(position);
  }
  return table;
}();

// The same look-up straight to the letter's share of the weighted sum, or
// -1 for a byte outside the table.
inline constexpr std::array<signed char, 256> LetterTerms = [] {
  std::array<signed char, 256> table{};
  for (std::size_t byte = 0; byte < table.size(); ++byte) {
    const int position = LetterPositions[byte];
    table[byte] = static_cast<signed char>(
        position < 0 ? -1 : LetterTerm(FirstLetterCode + position));
  }
  return table;
}();

// Position of the letter in RegionLetters, or -1.
constexpr int LetterPosition(char letter) noexcept {
  return LetterPositions[static_cast<unsigned char>(letter)];
}

}  // namespace talvenor::detail
