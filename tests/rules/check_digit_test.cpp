// The plain check digit: the rule's worked example, a few numbers known to
// be valid, and what it refuses.
#include "talvenor/check_digit.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace talvenor {
namespace {

TEST(CheckDigit, KnownNumbers) {
  const struct {
    const char* number;
  } cases[] = {
      {"A123456789"},  // the worked example in check_digit.hpp
      {"F131104093"}, {"O100000004"}, {"Z299999992"}, {"I200000005"},
      // Old-form resident: the second letter counts by its code's units digit.
      {"AC01234567"}, {"FA12345689"},
      // New-form resident.
      {"A800000014"}, {"F912345678"},
  };
  for (const auto& c : cases) {
    const std::string_view number = c.number;
    EXPECT_EQ(CheckDigit(number.substr(0, 9)), number[9] - '0') << number;
  }
}

TEST(CheckDigit, EveryTenthDigitOfOneBodyIsReachedOnce) {
  // Changing the last serial digit by one moves the sum by 1, so the ten
  // bodies ending 0-9 give ten different check digits.
  std::set<int> digits;
  for (char last = '0'; last <= '9'; ++last) {
    digits.insert(*CheckDigit(std::string("B23456780").replace(8, 1, 1, last)));
  }
  EXPECT_EQ(digits.size(), 10u);
}

TEST(CheckDigit, RefusesWhatIsNotTheFirstNineOfANumber) {
  for (const char* text : {"", "A1234567", "A1234567890", "a12345678", "112345678", "AE2345678",
                           "A1234567X", "A 2345678", "A12345\xC3\xA9"}) {
    EXPECT_EQ(CheckDigit(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace talvenor
