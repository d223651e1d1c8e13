#include "talvenor/id_generate.hpp"

#include "talvenor/detail/check_core.hpp"
#include "talvenor/detail/letter_tables.hpp"
#include "talvenor/detail/weighted_sum.hpp"
#include "talvenor/region_letters.hpp"

#include <algorithm>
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

char SecondCharacter(IDKind kind, Gender gender,
                     std::optional<ResidentCategory> category) {
  const bool male = gender == Gender::Male;
  switch (kind) {
    case IDKind::National:
      if (category) {
        throw std::invalid_argument("a national number has no category");
      }
      return male ? '1' : '2';
    case IDKind::Resident:
      return male ? '8' : '9';
    case IDKind::ResidentOld:
      // C and D for foreign nationals; A and B for everyone else, which
      // is also the answer when no category is given.
      if (category == ResidentCategory::Foreign) return male ? 'C' : 'D';
      return male ? 'A' : 'B';
  }
  throw std::invalid_argument("unknown kind of number");
}

std::string_view CategoryDigits(ResidentCategory category) noexcept {
  switch (category) {
    case ResidentCategory::Foreign:
      return "0123456";
    case ResidentCategory::NoHouseholdRegistration:
      return "7";
    case ResidentCategory::HongKongMacao:
      return "8";
    case ResidentCategory::Mainland:
      return "9";
  }
  return {};
}

std::array<char, IDLength> ComposeNumber(int placePosition, char second,
                                         std::uint32_t body) {
  const char letter = LetterAt(placePosition);
  const detail::SecondMeaning meaning =
      detail::SecondMeanings[static_cast<unsigned char>(second)];
  const bool namesKind = meaning.value >= 0 &&
                        meaning.base != detail::ImpossibleSecondResult &&
                        !(second >= 'a' && second <= 'z');
  if (!namesKind) {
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
  // Sum with check digit 0, then the digit that makes it a multiple of 10.
  char digits[8];
  digits[0] = static_cast<char>('0' + meaning.value);
  std::copy(number.begin() + 2, number.begin() + 9, digits + 1);
  const int sum = detail::LetterTerms[static_cast<unsigned char>(letter)] +
                  detail::DigitTerms(digits);
  number[IDLength - 1] =
      static_cast<char>('0' + detail::CheckDigitFor(sum));
  return number;
}

}  // namespace talvenor
