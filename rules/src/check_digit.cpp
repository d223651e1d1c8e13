/*
 * Works out the check digit for a number's first nine characters by turning them into ten digits
 * and taking their weighted sum; a wrong length, letter or character gives nullopt.
 */
#include "talvenor/check_digit.hpp"

#include "talvenor/bytes.hpp"
#include "talvenor/id_kinds.hpp"
#include "talvenor/places.hpp"

#include <iterator>

namespace talvenor {

std::optional<int> CheckDigit(std::string_view firstNine) noexcept {
  if (firstNine.size() != static_cast<std::size_t>(IDLength - 1)) return std::nullopt;
  const std::optional<int> letterCode = LetterCode(firstNine[0]);
  if (!letterCode) return std::nullopt;

  // The ten digits that the nine characters stand for.
  int digits[std::size(CheckWeights)];
  digits[0] = *letterCode / 10;
  digits[1] = *letterCode % 10;
  const char second = firstNine[1];
  if (IsAsciiDigit(second)) {
    digits[2] = second - '0';
  } else if (second >= 'A' && second <= 'D') {
    digits[2] = *LetterCode(second) % 10;
  } else {
    return std::nullopt;
  }
  for (int at = 2; at < IDLength - 1; ++at) {
    const char c = firstNine[static_cast<std::size_t>(at)];
    if (!IsAsciiDigit(c)) return std::nullopt;
    // One place further on, because the letter fills two.
    digits[at + 1] = c - '0';
  }

  int sum = 0;
  for (std::size_t at = 0; at < std::size(CheckWeights); ++at) sum += digits[at] * CheckWeights[at];
  // The outer remainder turns 10 into 0: a sum of 123 gives 7, one of 130 gives 0.
  return (10 - sum % 10) % 10;
}

}  // namespace talvenor
