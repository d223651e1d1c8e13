#include "talvenor/id_check.hpp"

namespace talvenor::detail {

namespace {

constexpr bool IsContinuation(unsigned char byte) noexcept {
  return (byte & 0xC0) == 0x80;
}

// Bytes in the well-formed UTF-8 sequence that starts at `at`, or 0 when
// none starts there (overlong forms, surrogates and values past U+10FFFF
// are not well formed).
std::size_t WellFormedSequence(std::string_view text, std::size_t at) noexcept {
  const auto byte = [&](std::size_t i) {
    return static_cast<unsigned char>(text[at + i]);
  };
  const std::size_t left = text.size() - at;
  const unsigned char lead = byte(0);
  if (lead < 0x80) return 1;
  // The range the second byte must fall in, and the sequence's length.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  std::size_t length;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (left < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!IsContinuation(byte(i))) return 0;
  }
  return length;
}

// Stands for a character that is not ASCII: it breaks the form wherever it
// is.
constexpr char NotAscii = '\x80';

}  // namespace

IDShape OtherTextShape(std::string_view utf8) noexcept {
  if (utf8.empty()) return EmptyShape;
  // Each character takes one to four bytes.
  if (utf8.size() < static_cast<std::size_t>(IDLength) ||
      utf8.size() > static_cast<std::size_t>(4 * IDLength)) {
    return WrongLengthShape;
  }
  // Eleven ASCII bytes first are eleven characters: too long, without
  // reading the rest. Two overlapping words cover bytes 0 to 10.
  if (utf8.size() > static_cast<std::size_t>(IDLength)) {
    std::uint64_t head;
    std::uint64_t tail;
    std::memcpy(&head, utf8.data(), sizeof head);
    std::memcpy(&tail, utf8.data() + IDLength + 1 - sizeof tail, sizeof tail);
    if (((head | tail) & 0x8080808080808080u) == 0) return WrongLengthShape;
  }
  // The characters, one byte each: ASCII as it is, any other as NotAscii.
  char characters[IDLength];
  int count = 0;
  for (std::size_t at = 0; at < utf8.size(); ++count) {
    if (count == IDLength) return WrongLengthShape;
    const std::size_t length = WellFormedSequence(utf8, at);
    characters[count] = length == 1 ? utf8[at] : NotAscii;
    at += length == 0 ? 1 : length;
  }
  if (count != IDLength) return WrongLengthShape;
  bool holds;
  return static_cast<IDShape>(ResultIndex(characters, holds));
}

}  // namespace talvenor::detail
