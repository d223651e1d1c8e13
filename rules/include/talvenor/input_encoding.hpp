// The encodings an input file may come in, by the names talvenor-cli's
// --encoding and the web page take, and what the start of an input says
// of its encoding: a UTF-16 byte order mark, or bytes that UTF-8 does not
// allow (Big5's characters) or NUL bytes between the characters (UTF-16's
// ASCII).
//
//   InputEncodingEvidence evidence;
//   evidence.Examine(firstBytes);          // as many reads as come
//   evidence.Verdict();                    // Utf8, Big5, Utf16Le or Utf16Be
//   GuessInputEncoding(firstBytes);        // the same, with the mark first
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace talvenor {

enum class InputEncoding : std::uint8_t {
  Utf8,
  Big5,
  Cp950,
  Utf16,    // by its byte order mark; little-endian (Windows') without one
  Utf16Le,
  Utf16Be,
};

// Every name an encoding is taken by, case-insensitive, the default first;
// `listed` is false for the spellings taken but not offered in lists.
struct InputEncodingName {
  std::string_view name;
  InputEncoding encoding;
  bool listed;
};
inline constexpr InputEncodingName InputEncodingNames[] = {
    {"utf-8", InputEncoding::Utf8, true},      {"utf8", InputEncoding::Utf8, false},
    {"big5", InputEncoding::Big5, true},       {"cp950", InputEncoding::Cp950, true},
    {"utf-16", InputEncoding::Utf16, true},    {"utf16", InputEncoding::Utf16, false},
    {"utf-16le", InputEncoding::Utf16Le, true}, {"utf-16be", InputEncoding::Utf16Be, true},
};

std::optional<InputEncoding> ParseInputEncoding(std::string_view name) noexcept;
// The listed name of `encoding` ("utf-8", "big5", ...).
std::string_view InputEncodingName(InputEncoding encoding) noexcept;
// The listed names for help and error texts: "utf-8 (default), big5, ...
// or utf-16be".
std::string InputEncodingChoices();

// The byte order mark `start` opens with: Utf16Le (FF FE), Utf16Be (FE FF)
// or none.
std::optional<InputEncoding> ByteOrderMarkEncoding(std::string_view start) noexcept;

// How much of an input is looked at before it is taken for UTF-8.
inline constexpr std::uint64_t EncodingExaminedBytes = 64 * 1024;

// Counts, over the first reads of an input taken for UTF-8, what says it
// is something else. A UTF-8 sequence cut between two reads is passed over:
// the counts need not be exact.
class InputEncodingEvidence {
 public:
  void Examine(std::string_view bytes) noexcept;
  // Utf8 while nothing says otherwise; Utf16Le or Utf16Be when at least an
  // eighth of the bytes are NUL (big-endian when most sit at even offsets,
  // where ASCII's high byte goes); Big5 when at least two sequences are not
  // UTF-8 and they outnumber those that are.
  InputEncoding Verdict() const noexcept;
  std::uint64_t Examined() const noexcept { return examined_; }

 private:
  std::uint64_t examined_ = 0;
  std::uint64_t nulBytes_ = 0;
  std::uint64_t nulBytesAtEven_ = 0;
  std::uint64_t invalidSequences_ = 0;
  std::uint64_t validSequences_ = 0;
};

// The encoding the start of an input is in: its byte order mark's, else
// the verdict on its first EncodingExaminedBytes.
InputEncoding GuessInputEncoding(std::string_view start) noexcept;

}  // namespace talvenor
