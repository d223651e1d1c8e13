#include "charconv_double.hpp"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace std {

// The fixed format only, which is all the rules ask for: an optional '-',
// digits with an optional '.' and more digits (at least one digit in all).
// The longest such start of the text is read, correctly rounded (as
// strtod rounds), as the standard's from_chars reads it.
from_chars_result from_chars(const char* first, const char* last, double& value,
                             chars_format format) {
  if (format != chars_format::fixed) return {first, errc::invalid_argument};
  const char* at = first;
  if (at != last && *at == '-') ++at;
  const auto digitsFrom = [&last](const char* from) {
    while (from != last && *from >= '0' && *from <= '9') ++from;
    return from;
  };
  const char* const integerEnd = digitsFrom(at);
  bool anyDigit = integerEnd != at;
  const char* end = integerEnd;
  if (end != last && *end == '.') {
    const char* const fractionEnd = digitsFrom(end + 1);
    if (anyDigit || fractionEnd != end + 1) {
      anyDigit = true;
      end = fractionEnd;
    }
  }
  if (!anyDigit) return {first, errc::invalid_argument};
  const string text(first, end);
  errno = 0;
  const double read = strtod(text.c_str(), nullptr);
  if (errno == ERANGE && (read > 1 || read < -1)) return {end, errc::result_out_of_range};
  value = read;
  return {end, errc{}};
}

}  // namespace std
