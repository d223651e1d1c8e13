#include "talvenor/id_generate.hpp"

#include "talvenor/detail/letter_tables.hpp"
#include "talvenor/detail/weighted_sum.hpp"
#include "talvenor/region_letters.hpp"

#include <chrono>
#include <cstdio>
#include <random>
#include <stdexcept>

namespace talvenor {

std::string ComposeID(int placePosition, Gender gender, int serial) {
  const char letter = LetterAt(placePosition);
  if (serial < 0 || serial > 9'999'999) {
    throw std::out_of_range("serial " + std::to_string(serial) +
                            " does not fit in seven digits");
  }

  // Letter, gender digit and "%07d" serial, then room for the check digit
  // and the terminating NUL.
  char number[IDLength + 1];
  std::snprintf(number, sizeof number, "%c%c%07d", letter,
                gender == Gender::Male ? '1' : '2', serial);
  const int letterCode = FirstLetterCode + detail::LetterPosition(letter);
  const int sum = detail::WeightedSum(letterCode, number + 1);
  number[IDLength - 1] = static_cast<char>('0' + detail::CheckDigitFor(sum));
  return std::string(number, IDLength);
}

int DrawSerial(std::uint64_t seed) {
  std::mt19937_64 engine(seed);
  return std::uniform_int_distribution<int>(0, LargestDrawnSerial)(engine);
}

std::string GenerateRandomID(int placePosition, Gender gender) {
  // Fail on a bad place before touching the clock.
  LetterAt(placePosition);
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  return ComposeID(placePosition, gender,
                   DrawSerial(static_cast<std::uint64_t>(milliseconds)));
}

}  // namespace talvenor
