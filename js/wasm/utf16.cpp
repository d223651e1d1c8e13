/*
 * Converts between the UTF-16 units a JavaScript string holds and the UTF-8 the rules read, and
 * measures or compares text across the two without converting it. WriteUtf8 goes one way, joining
 * surrogate pairs and replacing lone halves, so what it writes is well-formed. WriteUtf16 and
 * SameText go the other way, both stepping through the text with NextCodePoint, which relies on
 * that well-formedness. No state is kept between calls, and the caller provides the room for
 * output.
 */
#include "utf16.hpp"

#include "talvenor/bytes.hpp"

namespace talvenor::js {

namespace {

constexpr char32_t Replacement = 0xFFFD;

bool IsHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Writes the code point's UTF-8 bytes at `out`; returns the end.
char* WriteCodePoint(char* out, char32_t point) {
  if (point < 0x80) {
    *out++ = static_cast<char>(point);
  } else if (point < 0x800) {
    *out++ = static_cast<char>(0xC0 | (point >> 6));
    *out++ = static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (point >> 12));
    *out++ = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (point & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (point >> 18));
    *out++ = static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (point & 0x3F));
  }
  return out;
}

// Decodes the well-formed UTF-8 sequence at `at`, moving past it.
char32_t NextCodePoint(std::string_view utf8, std::size_t& at) {
  // The lead byte alone decides the length, and the bytes after it are read unchecked: a sequence
  // cut short would be read past the end of the text.
  const auto lead = static_cast<unsigned char>(utf8[at]);
  const auto continuation = [&](std::size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(utf8[at + i]) & 0x3F);
  };
  char32_t point;
  std::size_t length;
  if (lead < 0x80) {
    point = lead;
    length = 1;
  } else if (lead < 0xE0) {
    point = ((lead & 0x1Fu) << 6) | continuation(1);
    length = 2;
  } else if (lead < 0xF0) {
    point = ((lead & 0x0Fu) << 12) | (continuation(1) << 6) | continuation(2);
    length = 3;
  } else {
    point = ((lead & 0x07u) << 18) | (continuation(1) << 12) |
            (continuation(2) << 6) | continuation(3);
    length = 4;
  }
  at += length;
  return point;
}

}  // namespace

std::size_t WriteUtf8(const std::uint16_t* units, std::size_t count, char* out) {
  char* const start = out;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t unit = units[i];
    if (unit < 0x80) {
      *out++ = static_cast<char>(unit);
    } else if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(units[i + 1])) {
      // Each half carries ten bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, four
      // bytes for two units, so within three bytes a unit.
      out = WriteCodePoint(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      out = WriteCodePoint(out, Replacement);
    } else {
      out = WriteCodePoint(out, unit);
    }
  }
  return static_cast<std::size_t>(out - start);
}

void WriteUtf16(std::string_view utf8, std::uint16_t* out) {
  for (std::size_t at = 0; at < utf8.size();) {
    const char32_t point = NextCodePoint(utf8, at);
    if (point < 0x10000) {
      *out++ = static_cast<std::uint16_t>(point);
    } else {
      *out++ = static_cast<std::uint16_t>(0xD800 + ((point - 0x10000) >> 10));
      *out++ = static_cast<std::uint16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
    }
  }
}

bool SameText(std::string_view utf8, const std::uint16_t* units, std::size_t count) {
  std::size_t unit = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    const char32_t point = NextCodePoint(utf8, at);
    if (point < 0x10000) {
      // A lone surrogate among the units never matches, as well-formed UTF-8 decodes to none; text
      // that WriteUtf8 gave U+FFFD therefore differs from its source.
      if (unit >= count || units[unit] != point) return false;
      ++unit;
    } else {
      if (unit + 1 >= count ||
          units[unit] != 0xD800 + ((point - 0x10000) >> 10) ||
          units[unit + 1] != 0xDC00 + ((point - 0x10000) & 0x3FF)) {
        return false;
      }
      unit += 2;
    }
  }
  // Units left over mean the text is only a prefix of them.
  return unit == count;
}

std::size_t Utf16Units(std::string_view utf8) {
  std::size_t units = 0;
  for (const char byte : utf8) {
    const auto value = static_cast<unsigned char>(byte);
    // One unit for each character, two for those of four bytes.
    if (!talvenor::IsUtf8Continuation(value)) ++units;
    // A four-byte lead was counted once above and counts again here: "a" and U+1F600, five bytes,
    // make 1 + 2 = 3 units.
    if (value >= 0xF0) ++units;
  }
  return units;
}

}  // namespace talvenor::js
