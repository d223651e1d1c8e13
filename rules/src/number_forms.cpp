/*
 * Checks the written form of four kinds of number, without any check digit. Each public function
 * gives CheckForm a length range and a rule for what may stand at each position. CheckForm reports
 * a wrong length before any wrong character, and then only the first character that does not fit.
 */
#include "talvenor/number_forms.hpp"

#include "talvenor/bytes.hpp"

namespace talvenor {

namespace {

// What may stand at a place of a form.
enum class Allowed : std::uint8_t { Letter, Digit, Slash, BarcodeCharacter };

bool Fits(Allowed allowed, char c) noexcept {
  switch (allowed) {
    case Allowed::Letter: return IsAsciiLetter(c);
    case Allowed::Digit: return IsAsciiDigit(c);
    case Allowed::Slash: return c == '/';
    case Allowed::BarcodeCharacter:
      // Barcodes take letters of both cases, so text need not be normalised to pass.
      return IsAsciiDigit(c) || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '.' ||
             c == '+' || c == '-';
  }
  return false;
}

// Checks text of `shortest` to `longest` characters, the character at
// position i fitting allowedAt(i): length first, then the first character
// that does not fit.
template <typename AllowedAt>
FormCheck CheckForm(std::string_view utf8, std::size_t shortest, std::size_t longest,
                    AllowedAt&& allowedAt) noexcept {
  FormCheck check;
  // Empty text returns the default FormCheck, not WrongLength.
  if (utf8.empty()) return check;
  std::size_t characters = 0;
  // Length is counted in characters, not bytes, so one full-width letter in an otherwise complete
  // number is reported as BadForm at its place and not as WrongLength.
  for (std::size_t at = 0; at < utf8.size(); ++characters) at += Utf8CharacterLength(utf8, at);
  if (characters < shortest || characters > longest) {
    check.reason = IDReason::WrongLength;
    return check;
  }
  std::size_t position = 0;
  for (std::size_t at = 0; at < utf8.size(); ++position) {
    const std::size_t length = Utf8CharacterLength(utf8, at);
    // The length test rejects a multi-byte character before its first byte could be compared with
    // the rule.
    if (length != 1 || !Fits(allowedAt(position), utf8[at])) {
      check.reason = IDReason::BadForm;
      // A character index, not a byte offset. It stays below `longest`, so the cast keeps its
      // value as long as `longest` is at most 256.
      check.position = static_cast<std::uint8_t>(position);
      return check;
    }
    at += length;
  }
  check.reason = IDReason::Ok;
  return check;
}

// Two letters, then digits.
FormCheck TwoLettersThenDigits(std::string_view utf8, std::size_t length) noexcept {
  // For a text of the right length starting "AB1X", positions 0 to 2 pass and X fails at position
  // 3.
  return CheckForm(utf8, length, length, [](std::size_t position) {
    return position < 2 ? Allowed::Letter : Allowed::Digit;
  });
}

}  // namespace

FormCheck CheckInvoiceNumber(std::string_view utf8) noexcept {
  return TwoLettersThenDigits(utf8, InvoiceNumberLength);
}

FormCheck CheckCitizenCertificate(std::string_view utf8) noexcept {
  return TwoLettersThenDigits(utf8, CitizenCertificateLength);
}

FormCheck CheckMobileBarcode(std::string_view utf8) noexcept {
  return CheckForm(utf8, MobileBarcodeLength, MobileBarcodeLength, [](std::size_t position) {
    // Only the first place takes a slash; a second one later on is BadForm.
    return position == 0 ? Allowed::Slash : Allowed::BarcodeCharacter;
  });
}

FormCheck CheckDonationCode(std::string_view utf8) noexcept {
  // The one form here with a range of lengths; both ends are accepted.
  return CheckForm(utf8, ShortestDonationCode, LongestDonationCode,
                   [](std::size_t) { return Allowed::Digit; });
}

}  // namespace talvenor
