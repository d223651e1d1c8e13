// A valid number as one 64-bit key, for storing numbers as numbers: keys
// compare as the numbers' texts compare byte by byte (the "C" collation),
// so a sorted column of keys is a sorted column of numbers. The key is
// what databases store on disk: its layout never changes.
//
// Layout, read as mixed-radix digits from the most significant:
//   first letter  'A'-'Z'          -> 0-25   (radix 26)
//   second char   '0'-'9', 'A'-'D' -> 0-13   (radix 14, digits before
//                                             letters as in ASCII)
//   last eight digits as a number  -> 0-99999999 (radix 10^8)
// Each place keeps its characters' byte order, so the whole key keeps the
// text's order. The largest key is below 2^36; as a signed 64-bit integer
// it is never negative, so signed and unsigned comparisons agree.
#pragma once

#include "talvenor/id_check.hpp"
#include "talvenor/places.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace talvenor {

using IDKey = std::uint64_t;

// The radices of the second place and of the body, as the layout above
// gives them. The key functions are constexpr, and so inline here, because
// the database extensions pack and spell keys in every comparison.
inline constexpr IDKey KeySecondRadix = 14;
inline constexpr IDKey KeyBodyRadix = 100'000'000;

// Every key is below this.
inline constexpr IDKey IDKeyLimit =
    26 * KeySecondRadix * KeyBodyRadix;

// The key of ten characters of the number's form (a letter A-Z, a digit or
// A-D, eight digits), upper case. Reads the bytes as they are: the caller
// has checked the form.
constexpr IDKey PackIDKey(std::string_view id) noexcept {
  const auto second = static_cast<IDKey>(
      id[1] <= '9' ? id[1] - '0' : 10 + (id[1] - 'A'));
  IDKey body = 0;
  for (std::size_t at = 2; at < static_cast<std::size_t>(IDLength); ++at) {
    body = body * 10 + static_cast<IDKey>(id[at] - '0');
  }
  return (static_cast<IDKey>(id[0] - 'A') * KeySecondRadix + second) *
             KeyBodyRadix +
         body;
}

// The ten characters of a key below IDKeyLimit; the inverse of PackIDKey.
constexpr std::array<char, IDLength> SpellIDKey(IDKey key) noexcept {
  std::array<char, IDLength> id{};
  IDKey body = key % KeyBodyRadix;
  for (std::size_t at = IDLength; at-- > 2;) {
    id[at] = static_cast<char>('0' + body % 10);
    body /= 10;
  }
  const IDKey head = key / KeyBodyRadix;
  const auto second = static_cast<int>(head % KeySecondRadix);
  id[0] = static_cast<char>('A' + head / KeySecondRadix);
  id[1] = static_cast<char>(second < 10 ? '0' + second : 'A' + second - 10);
  return id;
}

// The key of a valid number of any kind (a-z count as A-Z, as in
// CheckID); none for any other text.
inline std::optional<IDKey> IDKeyOf(std::string_view utf8) noexcept {
  if (!CheckID(utf8).valid()) return std::nullopt;
  std::array<char, IDLength> upper{};
  for (std::size_t at = 0; at < upper.size(); ++at) {
    const char c = utf8[at];
    upper[at] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return PackIDKey(std::string_view(upper.data(), upper.size()));
}

// The number a key stands for; none for a key that no valid number has
// (keys from outside, such as a binary protocol, are checked with this).
inline std::optional<std::array<char, IDLength>> IDOfKey(IDKey key) noexcept {
  if (key >= IDKeyLimit) return std::nullopt;
  const auto id = SpellIDKey(key);
  if (!CheckID(std::string_view(id.data(), id.size())).valid()) {
    return std::nullopt;
  }
  return id;
}

// The lowest and the highest key of a valid number whose first letter is
// `letter` (A-Z), so that "every number of a letter" is one range of keys:
// first <= key <= last for BETWEEN, [first of A, first of B) for range
// partitions. None for anything but A-Z.
struct IDKeyRange {
  IDKey first = 0;
  IDKey last = 0;
};

inline std::optional<IDKeyRange> IDKeyRangeOfLetter(char letter) noexcept {
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  const IDKey start = static_cast<IDKey>(letter - 'A') * KeySecondRadix * KeyBodyRadix;
  // Within a second character, the lowest bodies are seven 0s and a last
  // digit, the highest seven 9s and a last digit; where the second
  // character is possible, one of those ten last digits is the check digit.
  const auto firstFrom = [start](IDKey second, IDKey body) -> std::optional<IDKey> {
    for (IDKey last = 0; last < 10; ++last) {
      const IDKey key = start + second * KeyBodyRadix + body + last;
      if (IDOfKey(key)) return key;
    }
    return std::nullopt;
  };
  std::optional<IDKey> first, last;
  for (IDKey second = 0; second < KeySecondRadix && !first; ++second) {
    first = firstFrom(second, 0);
  }
  for (IDKey second = KeySecondRadix; second-- > 0 && !last;) {
    last = firstFrom(second, 99'999'990);
  }
  if (!first || !last) return std::nullopt;
  return IDKeyRange{*first, *last};
}

}  // namespace talvenor
