// The business number's rule read plainly, one step as the rule text has
// it, to hold CheckBusinessNumber to (see business_number.hpp).
#pragma once

#include "talvenor/business_number.hpp"

#include <string_view>

namespace talvenor::internal {

// Whether `text` is eight ASCII digits whose products' digit sums add up to
// a multiple of `divisor` (5 now, 10 before 2023), the seventh digit's 28
// giving 10 that counts as 1 or as 0.
inline bool PlainBusinessNumberPasses(std::string_view text, int divisor) {
  if (text.size() != 8) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  const int weights[8] = {1, 2, 1, 2, 1, 2, 4, 1};
  int sum = 0;
  for (int i = 0; i < 8; ++i) {
    const int product = (text[static_cast<std::size_t>(i)] - '0') * weights[i];  // 0 to 36
    sum += product / 10 + product % 10;
  }
  if (text[6] != '7') return sum % divisor == 0;
  // 28 gave 2 + 8 = 10: read it as 1 + 0 = 1 or as 0.
  const int asOne = sum - 10 + 1;
  const int asZero = sum - 10;
  return asOne % divisor == 0 || asZero % divisor == 0;
}

}  // namespace talvenor::internal
