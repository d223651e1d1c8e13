#include "io/line_number_text.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

namespace talvenor::cli {
namespace {

std::string Text(const LineNumberText& number) {
  std::array<char, 32> buffer{};
  return std::string(buffer.data(), number.Put(buffer.data()));
}

TEST(LineNumberText, CountsFromZero) {
  LineNumberText number;
  for (std::uint64_t n = 0; n <= 123'456; ++n, number.Increment()) {
    ASSERT_EQ(Text(number), std::to_string(n));
  }
}

TEST(LineNumberText, CountsOnAcrossEveryPowerOfTen) {
  // Each power gains a digit; past 10^8 the digits spill into the second
  // word, and the first wraps round. Up to the largest it takes.
  for (std::uint64_t power = 10; power <= 1'000'000'000'000'000; power *= 10) {
    const std::uint64_t from = power > 1'000 ? power - 1'000 : 0;
    LineNumberText number;
    number.Set(from);
    for (std::uint64_t n = from; n <= power + 1'000; ++n, number.Increment()) {
      ASSERT_EQ(Text(number), std::to_string(n));
    }
  }
  LineNumberText number;
  number.Set(LineNumberText::Largest - 1'000);
  for (std::uint64_t n = LineNumberText::Largest - 1'000; n < LineNumberText::Largest;
       ++n, number.Increment()) {
    ASSERT_EQ(Text(number), std::to_string(n));
  }
  EXPECT_EQ(Text(number), std::to_string(LineNumberText::Largest));
}

}  // namespace
}  // namespace talvenor::cli
