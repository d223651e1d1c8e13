// Verification of a typed identification number: length, form, check digit.
// The two tests are inline: they are the hot path of any bulk check.
#pragma once

#include "talvenor/detail/letter_tables.hpp"
#include "talvenor/detail/weighted_sum.hpp"
#include "talvenor/region_letters.hpp"

#include <array>
#include <string>
#include <string_view>

namespace talvenor {

enum class IDVerifyOutcome {
  Empty,        // the text is empty; nothing is shown
  WrongLength,  // the upper-cased text is not IDLength long (see TextLength)
  BadFormat,    // not a capital letter followed by nine digits
  BadChecksum,  // well formed, but the weighted sum is not a multiple of 10
  Valid,        // well formed and the checksum holds
};
inline constexpr std::array AllVerifyOutcomes = {
    IDVerifyOutcome::Empty, IDVerifyOutcome::WrongLength,
    IDVerifyOutcome::BadFormat, IDVerifyOutcome::BadChecksum,
    IDVerifyOutcome::Valid};

// Stable names for programs: "empty", "wrong-length", "bad-format",
// "bad-checksum", "valid".
std::string_view VerifyOutcomeName(IDVerifyOutcome outcome) noexcept;

struct IDVerification {
  IDVerifyOutcome outcome = IDVerifyOutcome::Empty;
  // The text as tested: the input with a-z turned into A-Z.
  std::string text;
  // What the window shows, composed when asked for; empty for Empty.
  std::string message() const;
  // "錯誤" for the three errors; empty for Empty and Valid, which are no
  // error notices.
  std::string_view caption;

  bool IsError() const noexcept {
    return outcome != IDVerifyOutcome::Empty &&
           outcome != IDVerifyOutcome::Valid;
  }
};

// True when the first IDLength characters are a capital letter A-Z and nine
// digits 0-9. Characters after them are not looked at; a shorter text is
// false.
inline bool IsValidIDFormat(std::string_view text) noexcept {
  if (text.size() < static_cast<std::size_t>(IDLength)) return false;
  const char letter = text[0];
  const char checkDigit = text[IDLength - 1];
  return letter >= 'A' && letter <= 'Z' &&
         detail::AreEightDigits(text.data() + 1) && checkDigit >= '0' &&
         checkDigit <= '9';
}

// True when the region letter is in the table and the weighted sum of letter
// code, digits and check digit is a multiple of 10. Meant for text that passed
// IsValidIDFormat; any other text gives some answer, never a fault, and a text
// shorter than IDLength is false.
inline bool IsValidIDChecksum(std::string_view text) noexcept {
  if (text.size() < static_cast<std::size_t>(IDLength)) return false;
  // Only capitals A-Z are in the table.
  const int letterTerm =
      detail::LetterTerms[static_cast<unsigned char>(text[0])];
  if (letterTerm < 0) return false;
  const int checkDigit = text[IDLength - 1] - '0';
  const int sum = letterTerm + detail::DigitTerms(text.data() + 1) + checkDigit;
  return sum % 10 == 0;
}

// The text's length as a double-byte code page counts it: 1 for each ASCII
// byte, 2 for every other character of the UTF-8 text (a byte that is not
// part of a well-formed sequence counts as a character of its own).
std::size_t TextLength(std::string_view utf8) noexcept;

// Upper-cases a-z (and nothing else, whatever the locale), then tests length
// (TextLength), form and checksum in that order; the first failure decides.
// Any second digit passes. Takes any bytes. Shares CheckID's rules; the
// message is only composed by message().
IDVerification VerifyID(std::string_view utf8);

}  // namespace talvenor
