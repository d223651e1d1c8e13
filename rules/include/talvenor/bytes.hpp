// Byte helpers shared by the rules and every front end: UTF-8 sequences and
// a-z upper-casing that no locale can change.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace talvenor {

// --- UTF-8 ------------------------------------------------------------------

constexpr bool IsUtf8Continuation(unsigned char byte) noexcept {
  return (byte & 0xC0) == 0x80;
}

// Bytes in the UTF-8 sequence that `lead` opens, or 1 for a byte that opens
// none (ASCII, a continuation byte, or a byte UTF-8 never uses).
constexpr std::size_t Utf8SequenceLength(unsigned char lead) noexcept {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

// Bytes (1-4) in the well-formed UTF-8 sequence that starts at `at`, or 0
// when none starts there. Well formed as in the Unicode standard's table:
// no overlong forms, no surrogates, nothing past U+10FFFF.
constexpr std::size_t WellFormedUtf8Length(std::string_view text, std::size_t at) noexcept {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  const std::size_t length = Utf8SequenceLength(lead);
  if (length == 1 || text.size() - at < length) return 0;
  // The range of the second byte narrows for a few leads.
  const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!IsUtf8Continuation(byte(i))) return 0;
  }
  return length;
}

// Bytes of the character at `at` when text is read as UTF-8 characters,
// a byte that starts no well-formed sequence being a character of its own.
constexpr std::size_t Utf8CharacterLength(std::string_view text, std::size_t at) noexcept {
  const std::size_t length = WellFormedUtf8Length(text, at);
  return length == 0 ? 1 : length;
}

// The first character boundary at or after `at` (<= text.size()), text
// being read as Utf8CharacterLength reads it. Any byte that is not a
// continuation byte starts a character; a continuation byte does unless a
// well-formed sequence up to three bytes before it covers it.
constexpr std::size_t Utf8BoundaryAtOrAfter(std::string_view text, std::size_t at) noexcept {
  if (at >= text.size() || !IsUtf8Continuation(static_cast<unsigned char>(text[at]))) return at;
  for (std::size_t back = 1; back <= 3 && back <= at; ++back) {
    const std::size_t lead = at - back;
    if (IsUtf8Continuation(static_cast<unsigned char>(text[lead]))) continue;
    const std::size_t length = WellFormedUtf8Length(text, lead);
    return length > back ? lead + length : at;
  }
  return at;
}

// The longest start of `text` of at most `bytes` bytes that does not cut a
// UTF-8 sequence in two: a cut steps back over at most three continuation
// bytes (a sequence has at most four bytes).
constexpr std::string_view CutAtUtf8Character(std::string_view text, std::size_t bytes) noexcept {
  if (text.size() <= bytes) return text;
  std::size_t cut = bytes;
  for (int i = 0; i < 3 && cut > 0 && IsUtf8Continuation(static_cast<unsigned char>(text[cut]));
       ++i) {
    --cut;
  }
  return text.substr(0, cut);
}

// Whether all of `text` is well-formed UTF-8.
constexpr bool IsWellFormedUtf8(std::string_view text) noexcept {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = WellFormedUtf8Length(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

// The text with every byte that starts no well-formed sequence replaced by
// U+FFFD, as JSON reports show such bytes; well-formed UTF-8 comes back as
// it is. For front ends that must hand back valid text.
inline std::string ValidUtf8(std::string_view text) {
  std::string valid;
  valid.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    // The well-formed run, copied in one go.
    std::size_t run = at;
    std::size_t length = 0;
    while (run < text.size() && (length = WellFormedUtf8Length(text, run)) > 0) run += length;
    valid.append(text.data() + at, run - at);
    if (run == text.size()) break;
    valid.append("\xEF\xBF\xBD");  // U+FFFD
    at = run + 1;
  }
  return valid;
}

// --- ASCII --------------------------------------------------------------------

// a-z to A-Z by value, every other byte as it is.
constexpr char UpperAscii(char c) noexcept {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr bool IsAsciiDigit(char c) noexcept { return c >= '0' && c <= '9'; }
constexpr bool IsAsciiLetter(char c) noexcept {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
constexpr bool IsAsciiAlnum(char c) noexcept { return IsAsciiDigit(c) || IsAsciiLetter(c); }

}  // namespace talvenor
