// An oracle for tests and fuzz targets: whether bytes are well-formed UTF-8,
// read by the Unicode standard's table of well-formed byte sequences (no
// overlong forms, no surrogates, nothing past U+10FFFF), written apart from
// the library's own helpers so that it can judge them.
#pragma once

#include <cstddef>
#include <string_view>

namespace talvenor::testing {

inline bool IsUtf8ByTable(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    // Past the end: a value no byte has.
    const auto at = [&](std::size_t k) -> unsigned {
      return i + k < bytes.size() ? static_cast<unsigned char>(bytes[i + k]) : 0x100u;
    };
    const unsigned lead = at(0);
    std::size_t length = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead < 0x80) {
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      low = lead == 0xE0 ? 0xA0 : 0x80;
      high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      low = lead == 0xF0 ? 0x90 : 0x80;
      high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
      return false;
    }
    if (length > 1 && (at(1) < low || at(1) > high)) return false;
    for (std::size_t k = 2; k < length; ++k) {
      if (at(k) < 0x80 || at(k) > 0xBF) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace talvenor::testing
