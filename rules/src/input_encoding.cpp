/*
 * Works out which encoding text is in, and maps encoding names to values and back through one
 * shared table. GuessInputEncoding trusts a byte order mark first and otherwise lets
 * InputEncodingEvidence count NUL bytes and UTF-8 sequences, which Verdict then weighs. The counts
 * build up over calls to Examine, so successive reads must be passed in order.
 */
#include "talvenor/input_encoding.hpp"

#include "talvenor/bytes.hpp"

#include <algorithm>
#include <vector>

namespace talvenor {

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

std::optional<InputEncoding> ParseInputEncoding(std::string_view name) noexcept {
  for (const auto& entry : InputEncodingNames) {
    if (EqualsIgnoringCase(entry.name, name)) return entry.encoding;
  }
  return std::nullopt;
}

std::string_view InputEncodingName(InputEncoding encoding) noexcept {
  for (const auto& entry : InputEncodingNames) {
    // Entries that are not listed still parse as names, but are never reported or offered.
    if (entry.listed && entry.encoding == encoding) return entry.name;
  }
  return InputEncodingNames[0].name;
}

std::string InputEncodingChoices() {
  std::vector<std::string_view> names;
  for (const auto& entry : InputEncodingNames) {
    if (entry.listed) names.push_back(entry.name);
  }
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Names a, b and c come out as "a (default), b or c".
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += names[i];
    if (i == 0) text += " (default)";
  }
  return text;
}

std::optional<InputEncoding> ByteOrderMarkEncoding(std::string_view start) noexcept {
  if (start.size() >= 2 && start[0] == '\xFF' && start[1] == '\xFE') return InputEncoding::Utf16Le;
  if (start.size() >= 2 && start[0] == '\xFE' && start[1] == '\xFF') return InputEncoding::Utf16Be;
  return std::nullopt;
}

void InputEncodingEvidence::Examine(std::string_view bytes) noexcept {
  const std::uint64_t offset = examined_;
  examined_ += bytes.size();
  std::size_t at = 0;
  // The end of a sequence whose start the last read held.
  for (int i = 0; i < 3 && at < bytes.size() && IsUtf8Continuation(bytes[at]); ++i) ++at;
  while (at < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte < 0x80) {
      if (byte == 0) {
        ++nulBytes_;
        // Parity is taken over all bytes examined so far, not within this read, so an odd-sized
        // read does not swap the two byte orders.
        if ((offset + at) % 2 == 0) ++nulBytesAtEven_;
      }
      ++at;
      continue;
    }
    // A sequence cut off by the end of the read counts as neither valid nor invalid; the next call
    // skips its remaining bytes.
    if (bytes.size() - at < Utf8SequenceLength(byte)) break;
    const std::size_t length = WellFormedUtf8Length(bytes, at);
    if (length == 0) {
      ++invalidSequences_;
      ++at;
    } else {
      ++validSequences_;
      at += length;
    }
  }
}

InputEncoding InputEncodingEvidence::Verdict() const noexcept {
  // ASCII in UTF-16 has a NUL in every pair: 41 00 31 00 32 00 33 00 has 4 NULs in 8 bytes, none
  // at an even offset, so it is little-endian. A tie also goes to little-endian.
  if (examined_ >= 8 && nulBytes_ * 8 >= examined_) {
    return nulBytesAtEven_ * 2 > nulBytes_ ? InputEncoding::Utf16Be : InputEncoding::Utf16Le;
  }
  // One stray byte does not turn the verdict: 3 invalid against 2 valid sequences give Big5, 2
  // against 2 stay UTF-8.
  if (invalidSequences_ >= 2 && invalidSequences_ > validSequences_) return InputEncoding::Big5;
  return InputEncoding::Utf8;
}

InputEncoding GuessInputEncoding(std::string_view start) noexcept {
  if (const auto marked = ByteOrderMarkEncoding(start)) return *marked;
  InputEncodingEvidence evidence;
  evidence.Examine(start.substr(0, EncodingExaminedBytes));
  return evidence.Verdict();
}

}  // namespace talvenor
