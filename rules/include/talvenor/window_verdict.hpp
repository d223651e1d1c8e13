// The window's verdict on a typed number: length, form, check digit, and
// the message the window shows. Narrower than the check (id_check.hpp): the
// form is a capital and nine digits, so old-form resident numbers fail it,
// and any second digit is summed. Both read the same rules.
#pragma once

#include "talvenor/id_kinds.hpp"

#include <array>
#include <string>
#include <string_view>

namespace talvenor {

enum class WindowOutcome {
  Empty,        // the text is empty; nothing is shown
  WrongLength,  // the upper-cased text is not IDLength long (see CodePageLength)
  BadFormat,    // not a capital letter followed by nine digits
  BadChecksum,  // well formed, but the weighted sum is not a multiple of 10
  Valid,        // well formed and the checksum holds
};
inline constexpr std::array AllWindowOutcomes = {
    WindowOutcome::Empty, WindowOutcome::WrongLength,
    WindowOutcome::BadFormat, WindowOutcome::BadChecksum,
    WindowOutcome::Valid};

// Stable names for programs: "empty", "wrong-length", "bad-format",
// "bad-checksum", "valid".
std::string_view WindowOutcomeName(WindowOutcome outcome) noexcept;

struct WindowVerdict {
  WindowOutcome outcome = WindowOutcome::Empty;
  // The text as tested: the input with a-z turned into A-Z.
  std::string text;
  // What the window shows, composed when asked for; empty for Empty.
  std::string message() const;
  // "錯誤" for the three errors; empty for Empty and Valid, which are no
  // error notices.
  std::string_view caption;

  bool IsError() const noexcept {
    return outcome != WindowOutcome::Empty &&
           outcome != WindowOutcome::Valid;
  }
};

// The text's length as a double-byte code page counts it: 1 for each ASCII
// byte, 2 for every other character of the UTF-8 text (a byte that is not
// part of a well-formed sequence counts as a character of its own).
std::size_t CodePageLength(std::string_view utf8) noexcept;

// Upper-cases a-z (and nothing else, whatever the locale), then tests length
// (CodePageLength), form and checksum in that order; the first failure decides.
// Any second digit passes. Takes any bytes. The message is only composed
// by message().
WindowVerdict WindowVerdictOf(std::string_view utf8);

// The languages of ReasonMessage.
enum class MessageLanguage { Chinese, English };

// A short message for a form that reports the check's reason (id_check.hpp):
// in Chinese the window's own texts where it has one (bad-letter and
// bad-form share its text for a bad format), in English a sentence of the
// same sense.
std::string_view ReasonMessage(IDReason reason, MessageLanguage language) noexcept;

}  // namespace talvenor
