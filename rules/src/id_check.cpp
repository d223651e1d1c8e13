#include "talvenor/id_check.hpp"

#include "talvenor/bytes.hpp"

namespace talvenor::detail {

namespace {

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
    const std::size_t length = WellFormedUtf8Length(utf8, at);
    characters[count] = length == 1 ? utf8[at] : NotAscii;
    at += length == 0 ? 1 : length;
  }
  if (count != IDLength) return WrongLengthShape;
  bool holds;
  return static_cast<IDShape>(ResultIndex(characters, holds));
}

}  // namespace talvenor::detail
