#include "talvenor/id_generate.hpp"

#include "talvenor/check_digit.hpp"
#include "talvenor/places.hpp"

#include <chrono>
#include <random>
#include <stdexcept>
#include <string>

namespace talvenor {

std::string ComposeID(int placePosition, Gender gender, int serial) {
  if (serial < 0 || serial > 9'999'999) {
    throw std::out_of_range("serial " + std::to_string(serial) +
                            " does not fit in seven digits");
  }
  const auto number = ComposeNumber(placePosition, SecondCharacter(IDKind::National, gender),
                                    static_cast<std::uint32_t>(serial));
  return std::string(number.begin(), number.end());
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

std::array<char, IDLength> ComposeNumber(int placePosition, char second,
                                         std::uint32_t body) {
  const char letter = LetterAt(placePosition);
  if (!KindNamedBy(second)) {
    throw std::invalid_argument(std::string("second character '") + second +
                                "' names no kind of number");
  }
  if (body > 9'999'999u) {
    throw std::out_of_range("body " + std::to_string(body) +
                            " does not fit in seven digits");
  }
  std::array<char, IDLength> number;
  number[0] = letter;
  number[1] = second;
  for (int i = IDLength - 2; i >= 2; --i) {
    number[static_cast<std::size_t>(i)] = static_cast<char>('0' + body % 10);
    body /= 10;
  }
  const int check = *CheckDigit(std::string_view(number.data(), IDLength - 1));
  number[IDLength - 1] = static_cast<char>('0' + check);
  return number;
}

}  // namespace talvenor
