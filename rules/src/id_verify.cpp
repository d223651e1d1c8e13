#include "talvenor/id_verify.hpp"

#include "talvenor/region_letters.hpp"

namespace talvenor {

namespace {

constexpr std::string_view ErrorCaption = "錯誤";
constexpr std::string_view WrongLengthMessage = "身分證字號長度錯誤！";
constexpr std::string_view BadFormatSuffix = " 身分證字號格式不合法！請再嘗試。";
constexpr std::string_view BadChecksumSuffix = " 身分證字號不合法！請再嘗試。";
constexpr std::string_view ValidSuffix = " 身分證字號合法！";

constexpr bool IsContinuationByte(unsigned char byte) noexcept {
  return (byte & 0xC0) == 0x80;
}

// Bytes in the UTF-8 sequence that `lead` opens, or 1 for a byte that opens
// none.
constexpr std::size_t SequenceLength(unsigned char lead) noexcept {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

// a-z to A-Z by value, so no locale can change the result.
void UpperCaseAscii(std::string& text) noexcept {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

}  // namespace

std::size_t TextLength(std::string_view utf8) noexcept {
  std::size_t length = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      length += 1;
      i += 1;
      continue;
    }
    length += 2;
    const std::size_t sequence = SequenceLength(lead);
    std::size_t taken = 1;
    while (taken < sequence && i + taken < utf8.size() &&
           IsContinuationByte(static_cast<unsigned char>(utf8[i + taken]))) {
      ++taken;
    }
    // A cut-short sequence counts its lead byte alone; the stray
    // continuation bytes after it then count one by one.
    i += (taken == sequence) ? sequence : 1;
  }
  return length;
}

IDVerification VerifyID(std::string_view utf8) {
  IDVerification result;
  if (utf8.empty()) return result;

  result.text.assign(utf8);
  UpperCaseAscii(result.text);

  std::string_view suffix;
  if (TextLength(result.text) != static_cast<std::size_t>(IDLength)) {
    result.outcome = IDVerifyOutcome::WrongLength;
    result.message.assign(WrongLengthMessage);
    result.caption = ErrorCaption;
    return result;
  }
  if (!IsValidIDFormat(result.text)) {
    result.outcome = IDVerifyOutcome::BadFormat;
    suffix = BadFormatSuffix;
  } else if (!IsValidIDChecksum(result.text)) {
    result.outcome = IDVerifyOutcome::BadChecksum;
    suffix = BadChecksumSuffix;
  } else {
    result.outcome = IDVerifyOutcome::Valid;
    suffix = ValidSuffix;
  }
  if (result.IsError()) result.caption = ErrorCaption;

  result.message.reserve(result.text.size() + suffix.size());
  result.message.append(result.text).append(suffix);
  return result;
}

}  // namespace talvenor
