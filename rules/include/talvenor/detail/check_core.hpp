// The one implementation of the form and checksum rules for ten bytes,
// shared by CheckID and the window's VerifyID. Part of the inline check in
// id_check.hpp; not an interface of its own.
#pragma once

#include "talvenor/bytes.hpp"
#include "talvenor/detail/letter_tables.hpp"
#include "talvenor/detail/weighted_sum.hpp"
#include "talvenor/id_kinds.hpp"
#include "talvenor/region_letters.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

namespace talvenor::detail {

// How many results each place has in CheckResults (id_check.hpp), in the
// order given below. A first character that is no letter has a row of as
// many after the places'.
inline constexpr int ResultsPerPlace = 38;

// What a first character says, a-z counted as A-Z: its place position and
// its letter's share of the weighted sum, or -1 for both; and where its row
// of results starts in CheckResults.
struct FirstMeaning {
  std::int8_t position;
  std::int8_t term;
  std::uint16_t rowStart;
};

inline constexpr std::array<FirstMeaning, 256> FirstMeanings = [] {
  std::array<FirstMeaning, 256> table{};
  for (std::size_t byte = 0; byte < table.size(); ++byte) {
    const int position =
        LetterPosition(UpperAscii(static_cast<char>(byte)));
    const int term = position < 0 ? -1 : LetterTerm(FirstLetterCode + position);
    const int row = position < 0 ? RegionCount : position;
    table[byte] = {static_cast<std::int8_t>(position),
                   static_cast<std::int8_t>(term),
                   static_cast<std::uint16_t>(row * ResultsPerPlace)};
  }
  return table;
}();

// What the second character says: its kind and gender, or nothing for a
// digit no kind uses; and its value at weight 8 in the sum (for the old
// form's A-D, the units digit of the letter's code: A 0, B 1, C 2, D 3).
// Where a well-formed number's result sits among the results of its place
// (see CheckResults in id_check.hpp): `base` for the second character,
// plus `categoryStride` times the category's index for new-form resident
// numbers, plus 1 when the sum holds and `holdsMatters`. `value` is the
// character's value at weight 8 in the sum (for the old form's A-D, the
// units digit of the letter's code: A 0, B 1, C 2, D 3), -1 where the form
// allows no such second character.
struct SecondMeaning {
  std::int8_t value;
  std::int8_t base;
  std::int8_t categoryStride;
  std::int8_t holdsMatters;
};

// The results of one place, in this order: national male and female, old
// form A to D, new form male and female for each category (two results
// each: the sum fails, the sum holds), a second digit no kind uses, then a
// broken form at positions 1 to 9.
inline constexpr int NationalResults = 0;
inline constexpr int OldFormResults = 4;
inline constexpr int NewFormResults = 12;
inline constexpr int ImpossibleSecondResult = 28;
inline constexpr int BadFormResults = 28;  // + the position, 1 to 9
static_assert(BadFormResults + IDLength == ResultsPerPlace);

inline constexpr std::array<SecondMeaning, 256> SecondMeanings = [] {
  std::array<SecondMeaning, 256> table{};
  for (auto& meaning : table) meaning = {-1, 0, 0, 0};
  for (std::int8_t digit = 0; digit <= 9; ++digit) {
    table['0' + digit] = {digit, ImpossibleSecondResult, 0, 0};
  }
  table['1'] = {1, NationalResults, 0, 1};
  table['2'] = {2, NationalResults + 2, 0, 1};
  table['8'] = {8, NewFormResults, 4, 1};
  table['9'] = {9, NewFormResults + 2, 4, 1};
  for (std::int8_t letter = 0; letter < 4; ++letter) {
    const SecondMeaning old = {letter,
                               static_cast<std::int8_t>(OldFormResults + 2 * letter),
                               0, 1};
    table['A' + letter] = old;
    table['a' + letter] = old;
  }
  return table;
}();

// The category that a new-form resident number's third digit gives.
inline constexpr std::array<ResidentCategory, 10> CategoryOfThirdDigit = {
    ResidentCategory::Foreign,       ResidentCategory::Foreign,
    ResidentCategory::Foreign,       ResidentCategory::Foreign,
    ResidentCategory::Foreign,       ResidentCategory::Foreign,
    ResidentCategory::Foreign,       ResidentCategory::NoHouseholdRegistration,
    ResidentCategory::HongKongMacao, ResidentCategory::Mainland,
};

// The same by byte, as an index (0 for a byte that is not a digit), so
// that it can be looked up before the form is known to hold.
inline constexpr std::array<std::int8_t, 256> CategoryIndexOfByte = [] {
  std::array<std::int8_t, 256> table{};
  for (int digit = 0; digit <= 9; ++digit) {
    table['0' + digit] = static_cast<std::int8_t>(
        CategoryOfThirdDigit[static_cast<std::size_t>(digit)]);
  }
  return table;
}();

// Letters that had stopped being issued before new-form resident numbers
// began (L, R, S, Y), by place position.
inline constexpr std::array<bool, RegionCount> RetiredBefore2021 = [] {
  std::array<bool, RegionCount> table{};
  for (char letter : {'L', 'R', 'S', 'Y'}) {
    table[static_cast<std::size_t>(LetterPosition(letter))] = true;
  }
  return table;
}();

}  // namespace talvenor::detail
