#include "normalise.hpp"

#include <cstddef>

namespace talvenor::cli {

namespace {

bool IsAsciiSpace(unsigned char c) noexcept {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

bool StartsWith(std::string_view text, std::size_t at, std::string_view what) noexcept {
  return text.compare(at, what.size(), what) == 0;
}

constexpr std::string_view IdeographicSpace = "\xE3\x80\x80";  // U+3000
constexpr std::string_view DroppedInside[] = {
    " ", "-", IdeographicSpace,
    "\xE2\x80\x90",  // U+2010 hyphen
    "\xE2\x80\x91",  // U+2011 non-breaking hyphen
    "\xEF\xBC\x8D",  // U+FF0D full-width hyphen-minus
};

// Length of the white space at `at` (0 when there is none).
std::size_t SpaceAt(std::string_view text, std::size_t at) noexcept {
  if (IsAsciiSpace(static_cast<unsigned char>(text[at]))) return 1;
  return StartsWith(text, at, IdeographicSpace) ? IdeographicSpace.size() : 0;
}

}  // namespace

bool Normalise(std::string_view text, std::string& out) {
  out.clear();
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end) {
    const std::size_t space = SpaceAt(text, begin);
    if (space == 0) break;
    begin += space;
  }
  // Trim from the end: step back over ASCII spaces and U+3000.
  while (end > begin) {
    if (IsAsciiSpace(static_cast<unsigned char>(text[end - 1]))) {
      --end;
    } else if (end - begin >= 3 && text.substr(end - 3, 3) == IdeographicSpace) {
      end -= 3;
    } else {
      break;
    }
  }
  for (std::size_t i = begin; i < end;) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == 0xEF && i + 2 < end) {
      // Full-width forms: U+FF10-FF19 digits, U+FF21-FF3A and U+FF41-FF5A
      // letters, that is EF BC 90-99, EF BC A1-BA, EF BD 81-9A.
      const auto second = static_cast<unsigned char>(text[i + 1]);
      const auto third = static_cast<unsigned char>(text[i + 2]);
      if (second == 0xBC && third >= 0x90 && third <= 0x99) {
        out.push_back(static_cast<char>('0' + (third - 0x90)));
        i += 3;
        continue;
      }
      if (second == 0xBC && third >= 0xA1 && third <= 0xBA) {
        out.push_back(static_cast<char>('A' + (third - 0xA1)));
        i += 3;
        continue;
      }
      if (second == 0xBD && third >= 0x81 && third <= 0x9A) {
        out.push_back(static_cast<char>('a' + (third - 0x81)));
        i += 3;
        continue;
      }
    }
    bool dropped = false;
    for (const std::string_view drop : DroppedInside) {
      if (StartsWith(text.substr(0, end), i, drop)) {
        i += drop.size();
        dropped = true;
        break;
      }
    }
    if (dropped) continue;
    out.push_back(text[i]);
    ++i;
  }
  return out != text;
}

}  // namespace talvenor::cli
