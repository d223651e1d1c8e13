#include "talvenor/business_number.hpp"

#include "talvenor/bytes.hpp"

namespace talvenor {

namespace {

constexpr int DigitSum(int value) noexcept {
  int sum = 0;
  for (; value > 0; value /= 10) sum += value % 10;
  return sum;
}

// The digit sum of each digit times its place's weight.
constexpr auto WeightedDigitSums = [] {
  std::array<std::array<int, 10>, BusinessNumberLength> sums{};
  for (std::size_t place = 0; place < sums.size(); ++place) {
    for (int digit = 0; digit < 10; ++digit) {
      sums[place][static_cast<std::size_t>(digit)] = DigitSum(digit * BusinessNumberWeights[place]);
    }
  }
  return sums;
}();

// Whether the eight digits' sum divides by `divisor`; a seventh digit 7
// gives 10, which may count as 1 (the sum less 9) or 0 (less 10).
bool Divides(const char* digits, int divisor) noexcept {
  int sum = 0;
  for (std::size_t place = 0; place < BusinessNumberLength; ++place) {
    sum += WeightedDigitSums[place][static_cast<std::size_t>(digits[place] - '0')];
  }
  if (sum % divisor == 0) return true;
  return digits[6] == '7' && ((sum - 9) % divisor == 0 || (sum - 10) % divisor == 0);
}

}  // namespace

BusinessNumberCheck CheckBusinessNumber(std::string_view utf8) noexcept {
  BusinessNumberCheck check;
  if (utf8.empty()) return check;
  // Length in characters, so that a full-width digit counts once.
  std::size_t characters = 0;
  for (std::size_t at = 0; at < utf8.size(); ++characters) at += Utf8CharacterLength(utf8, at);
  if (characters != BusinessNumberLength) {
    check.reason = IDReason::WrongLength;
    return check;
  }
  for (std::size_t at = 0, position = 0; at < utf8.size(); ++position) {
    if (!IsAsciiDigit(utf8[at])) {
      check.reason = IDReason::BadForm;
      check.position = static_cast<std::uint8_t>(position);
      return check;
    }
    at += Utf8CharacterLength(utf8, at);
  }
  check.legacy = Divides(utf8.data(), LegacyBusinessNumberDivisor);
  if (!Divides(utf8.data(), BusinessNumberDivisor)) {
    check.reason = IDReason::BadChecksum;
    check.position = BusinessNumberLength - 1;
    return check;
  }
  check.reason = IDReason::Ok;
  return check;
}

BusinessNumberGenerator::BusinessNumberGenerator(std::uint64_t seed, bool legacyOnly) noexcept
    : random_(seed), legacyOnly_(legacyOnly) {}

std::array<char, BusinessNumberLength> BusinessNumberGenerator::Next() noexcept {
  // Draw eight digits until they pass: about one draw in five does (one in
  // ten for legacyOnly), and every valid number stays equally likely.
  std::array<char, BusinessNumberLength> number{};
  const int divisor = legacyOnly_ ? LegacyBusinessNumberDivisor : BusinessNumberDivisor;
  do {
    std::uint64_t value = random_.Below(100'000'000);
    for (std::size_t i = BusinessNumberLength; i-- > 0; value /= 10) {
      number[i] = static_cast<char>('0' + value % 10);
    }
  } while (!Divides(number.data(), divisor));
  return number;
}

}  // namespace talvenor
