// The check digit: the rule behind the last character of every number,
// written out as it reads. Every faster form of it in this library is held
// to this function by a test over every letter, every second character,
// every check digit and random serials.
#pragma once

#include <optional>
#include <string_view>

namespace talvenor {

// The weights of the ten digits that the first nine characters stand for:
// the letter's two-digit code, the second character, the seven digits
// after it.
inline constexpr int CheckWeights[10] = {1, 9, 8, 7, 6, 5, 4, 3, 2, 1};

// The check digit of a number from its first nine characters.
//
// The letter becomes its two-digit code (places.hpp: A 10, B 11, ... O 35);
// the second character its digit, or for an old-form resident number's
// letter A-D the units digit of that letter's code (A 0, B 1, C 2, D 3).
// With the seven digits after it that makes ten digits, weighted 1, 9, 8,
// 7, 6, 5, 4, 3, 2, 1. The check digit brings the sum up to a multiple of
// 10. For A123456789:
//
//   digits   1  0  1  2  3  4  5  6  7  8
//   weights  1  9  8  7  6  5  4  3  2  1
//   sum      1 + 0 + 8 + 14 + 18 + 20 + 20 + 18 + 14 + 8 = 121
//
// and 121 + 9 = 130, so the check digit is 9.
//
// `firstNine` is a letter A-Z, a digit or A-D, and seven digits, upper case;
// none for anything else. Every second digit is summed, also one that no
// kind uses.
std::optional<int> CheckDigit(std::string_view firstNine) noexcept;

}  // namespace talvenor
