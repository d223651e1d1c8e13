// The one implementation of the form and checksum rules for ten bytes,
// shared by CheckID and the window's VerifyID. Part of the inline check in
// id_check.hpp; not an interface of its own.
#pragma once

#include "talvenor/detail/letter_tables.hpp"
#include "talvenor/detail/weighted_sum.hpp"
#include "talvenor/id_kinds.hpp"
#include "talvenor/region_letters.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

namespace talvenor::detail {

// a-z to A-Z by value, so no locale can change the result.
constexpr char UpperAscii(char c) noexcept {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }

// Position of the first byte of eight that is not an ASCII digit; 8 when
// all are.
inline int FirstNonDigit(const char* bytes) noexcept {
  if (AreEightDigits(bytes)) return 8;
  int i = 0;
  while (IsDigit(bytes[i])) ++i;
  return i;
}

// What the second character says: its kind and gender, or nothing for a
// digit no kind uses; and its value at weight 8 in the sum (for the old
// form's A-D, the units digit of the letter's code: A 0, B 1, C 2, D 3).
struct SecondMeaning {
  std::int8_t kind;  // an IDKind, or -1 for none
  std::int8_t gender;  // a Gender, or -1
  std::int8_t value;
};

inline constexpr std::array<SecondMeaning, 256> SecondMeanings = [] {
  std::array<SecondMeaning, 256> table{};
  for (auto& meaning : table) meaning = {-1, -1, -1};
  constexpr auto national = static_cast<std::int8_t>(IDKind::National);
  constexpr auto resident = static_cast<std::int8_t>(IDKind::Resident);
  constexpr auto old = static_cast<std::int8_t>(IDKind::ResidentOld);
  constexpr auto male = static_cast<std::int8_t>(Gender::Male);
  constexpr auto female = static_cast<std::int8_t>(Gender::Female);
  for (int digit = 0; digit <= 9; ++digit) {
    table['0' + digit] = {-1, -1, static_cast<std::int8_t>(digit)};
  }
  table['1'] = {national, male, 1};
  table['2'] = {national, female, 2};
  table['8'] = {resident, male, 8};
  table['9'] = {resident, female, 9};
  table['A'] = {old, male, 0};
  table['B'] = {old, female, 1};
  table['C'] = {old, male, 2};
  table['D'] = {old, female, 3};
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

// Letters that had stopped being issued before new-form resident numbers
// began (L, R, S, Y), by place position.
inline constexpr std::array<bool, RegionCount> RetiredBefore2021 = [] {
  std::array<bool, RegionCount> table{};
  for (char letter : {'L', 'R', 'S', 'Y'}) {
    table[static_cast<std::size_t>(LetterPosition(letter))] = true;
  }
  return table;
}();

// Whether the weighted sum of ten well-formed bytes is a multiple of 10,
// the second character counting `secondValue`.
inline bool SumHolds(char upperFirst, int secondValue,
                     const char* bytes) noexcept {
  char digits[8];
  std::memcpy(digits, bytes + 1, sizeof digits);
  digits[0] = static_cast<char>('0' + secondValue);
  const int sum = LetterTerms[static_cast<unsigned char>(upperFirst)] +
                  DigitTerms(digits) + (bytes[IDLength - 1] - '0');
  return sum % 10 == 0;
}

}  // namespace talvenor::detail
