// Feeds arbitrary bytes to the window's verdict and checks what must hold for
// every input.
#include "talvenor/check_digit.hpp"
#include "talvenor/window_verdict.hpp"
#include "talvenor/places.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Ends the process on a broken rule, because libFuzzer keeps an input as a finding only when the
// run dies; unlike assert, it still works when NDEBUG is set.
void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

bool IsAscii(std::string_view text) {
  for (char c : text) {
    // Where char is signed, a byte such as 0xE5 is negative and would pass as below 0x80; the cast
    // makes it 229.
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// A capital and nine digits: the window's form, which old-form resident
// numbers do not have.
bool WindowForm(std::string_view text) {
  // Tested first, so that text[0] is never read from an empty text.
  if (text.size() != static_cast<std::size_t>(talvenor::IDLength)) return false;
  if (!(text[0] >= 'A' && text[0] <= 'Z')) return false;
  for (std::size_t at = 1; at < text.size(); ++at) {
    if (!(text[at] >= '0' && text[at] <= '9')) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  using talvenor::WindowOutcome;
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  const talvenor::WindowVerdict result = talvenor::WindowVerdictOf(input);
  const std::string_view text = result.text;
  // The window's form and sum, read plainly from the upper-cased text.
  const bool format = WindowForm(text);
  // The && keeps text[9] from being read unless the form holds. For A123456789, CheckDigit of
  // A12345678 is 9, which equals '9' - '0', so the sum holds.
  const bool sumHolds = format && talvenor::CheckDigit(text.substr(0, 9)) == text[9] - '0';

  // Must come before the loop, which indexes text by the input's positions.
  Require(text.size() == size, "upper-casing keeps every byte");
  for (std::size_t i = 0; i < size; ++i) {
    const char in = input[i];
    const char expected = (in >= 'a' && in <= 'z') ? in - 'a' + 'A' : in;
    Require(text[i] == expected, "only a-z change, into A-Z");
  }
  // Comparing the two conditions checks both directions: no other outcome for empty input, and no
  // Empty for anything else.
  Require((result.outcome == WindowOutcome::Empty) == (size == 0),
          "Empty exactly for no bytes");
  Require(result.message().empty() == (result.outcome == WindowOutcome::Empty),
          "a message for every outcome but Empty");
  Require(result.caption.empty() == !result.IsError(),
          "a caption exactly for the errors");
  // One direction is enough here: Valid and BadChecksum each require the form below, so a text
  // without it cannot end in either.
  if (format) {
    Require(result.outcome != WindowOutcome::BadFormat,
            "a text that passes the form test is never BadFormat");
  }

  switch (result.outcome) {
    case WindowOutcome::Empty:
      break;
    case WindowOutcome::WrongLength:
      Require(talvenor::CodePageLength(text) != talvenor::IDLength,
              "WrongLength only for a length other than 10");
      Require(result.message() == "身分證字號長度錯誤！",
              "WrongLength does not repeat the text");
      break;
    case WindowOutcome::Valid:
      Require(size == talvenor::IDLength && IsAscii(text),
              "Valid only for ten ASCII characters");
      Require(format && sumHolds, "Valid only when the form and the sum hold");
      // Valid goes on to share the length and message checks of the two errors.
      [[fallthrough]];
    case WindowOutcome::BadFormat:
    case WindowOutcome::BadChecksum: {
      const std::string message = result.message();
      Require(talvenor::CodePageLength(text) == talvenor::IDLength,
              "length is tested first");
      // The strict size test comes first, so that message[text.size()] is a real character of the
      // message.
      Require(message.size() > text.size() &&
                  std::string_view(message).substr(0, text.size()) == text &&
                  message[text.size()] == ' ',
              "the message starts with the upper-cased text and a space");
      break;
    }
  }
  // Kept out of the switch, since Valid and BadFormat also run through the shared case.
  if (result.outcome == WindowOutcome::BadChecksum) {
    Require(format && !sumHolds, "BadChecksum only for a well-formed text whose sum is off");
  }
  return 0;
}
