// Every eight-digit number through CheckBusinessNumber and through the plain
// reading of the rule: prints how many are valid now, how many were valid
// before 2023, and how many are valid now only; exits 1 at the first
// number on which the two disagree.
#include "talvenor/business_number.hpp"
#include "talvenor/internal/plain_business_number.hpp"

#include <cstdio>

int main() {
  char number[9] = "00000000";
  long long validNow = 0, validBefore = 0;
  for (long long n = 0; n < 100'000'000; ++n) {
    long long value = n;
    for (int i = 7; i >= 0; --i, value /= 10) number[i] = static_cast<char>('0' + value % 10);
    const std::string_view text(number, 8);
    const auto check = talvenor::CheckBusinessNumber(text);
    const bool now = talvenor::internal::PlainBusinessNumberPasses(text, talvenor::BusinessNumberDivisor);
    const bool before =
        talvenor::internal::PlainBusinessNumberPasses(text, talvenor::LegacyBusinessNumberDivisor);
    if (check.valid() != now || check.legacy != before) {
      std::printf("disagree on %s: check %d/%d, plain %d/%d\n", number, check.valid(), check.legacy, now,
                  before);
      return 1;
    }
    validNow += now;
    validBefore += before;
  }
  std::printf("eight-digit numbers: 100000000\nvalid now (sum divisible by 5): %lld\n"
              "valid before 2023 (by 10): %lld\nvalid now but not before: %lld\n"
              "CheckBusinessNumber agrees with the plain rule on every one\n",
              validNow, validBefore, validNow - validBefore);
  return 0;
}
