#include "talvenor/id_check.hpp"

#include "talvenor/bytes.hpp"
#include "talvenor/internal/check_tables.hpp"

namespace talvenor {

namespace detail {

ResultIndex OtherTextIndex(std::string_view utf8) noexcept {
  if (utf8.empty()) return EmptyTextResult;
  // Each character takes one to four bytes.
  if (utf8.size() < static_cast<std::size_t>(IDLength) ||
      utf8.size() > static_cast<std::size_t>(4 * IDLength)) {
    return WrongLengthResult;
  }
  // Eleven ASCII bytes first are eleven characters: too long, without
  // reading the rest. Two overlapping words cover bytes 0 to 10.
  if (utf8.size() > static_cast<std::size_t>(IDLength)) {
    std::uint64_t head;
    std::uint64_t tail;
    std::memcpy(&head, utf8.data(), sizeof head);
    std::memcpy(&tail, utf8.data() + IDLength + 1 - sizeof tail, sizeof tail);
    if (((head | tail) & HighBitOfEveryByte) == 0) return WrongLengthResult;
  }
  // The characters, one byte each: ASCII as it is, any other as a byte
  // that breaks the form wherever it stands.
  constexpr char NotAscii = '\x80';
  char characters[IDLength];
  int count = 0;
  for (std::size_t at = 0; at < utf8.size(); ++count) {
    if (count == IDLength) return WrongLengthResult;
    const std::size_t length = Utf8CharacterLength(utf8, at);
    characters[count] = length == 1 ? utf8[at] : NotAscii;
    at += length;
  }
  if (count != IDLength) return WrongLengthResult;
  bool sumHolds;
  return static_cast<ResultIndex>(IndexOfTenBytes(characters, sumHolds));
}

}  // namespace detail

IDCheck CheckID(std::string_view utf8) noexcept { return ResultAt(InlineCheckResultIndex(utf8)); }

std::span<const IDCheck> PossibleResults() noexcept { return detail::CheckResults; }

ResultIndex CheckResultIndex(std::string_view utf8) noexcept {
  return InlineCheckResultIndex(utf8);
}

}  // namespace talvenor
