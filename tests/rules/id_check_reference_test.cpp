// CheckID's tables and word tricks against a plain reading of the rules,
// on every pair of first and second characters and on random texts of ten
// ASCII bytes, most of them close to a number.
#include "talvenor/id_check.hpp"

#include "talvenor/places.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

namespace talvenor {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The rules for ten ASCII characters, one step at a time.
IDCheck PlainCheck(const std::string& text) {
  IDCheck check;
  const char letter = Upper(text[0]);
  const std::optional<int> code = LetterCode(letter);
  if (!code) {
    check.reason = IDReason::BadLetter;
    check.position = 0;
    return check;
  }
  check.place = static_cast<std::uint8_t>(*code - FirstLetterCode);
  // The form, left to right: a digit or A-D second, digits after it.
  const char second = Upper(text[1]);
  if (!IsDigit(second) && !(second >= 'A' && second <= 'D')) {
    check.reason = IDReason::BadForm;
    check.position = 1;
    return check;
  }
  for (int at = 2; at < IDLength; ++at) {
    if (!IsDigit(text[static_cast<std::size_t>(at)])) {
      check.reason = IDReason::BadForm;
      check.position = static_cast<std::uint8_t>(at);
      return check;
    }
  }
  // The kind from the second character.
  int secondValue;
  if (second == '1' || second == '2') {
    check.kind = IDKind::National;
    check.gender = second == '1' ? Gender::Male : Gender::Female;
    secondValue = second - '0';
  } else if (second == '8' || second == '9') {
    check.kind = IDKind::Resident;
    check.gender = second == '8' ? Gender::Male : Gender::Female;
    const int third = text[2] - '0';
    check.category = third <= 6   ? ResidentCategory::Foreign
                     : third == 7 ? ResidentCategory::NoHouseholdRegistration
                     : third == 8 ? ResidentCategory::HongKongMacao
                                  : ResidentCategory::Mainland;
    if (letter == 'L' || letter == 'R' || letter == 'S' || letter == 'Y') {
      check.notes = NoteRetiredLetter;
    }
    secondValue = second - '0';
  } else if (second >= 'A' && second <= 'D') {
    check.kind = IDKind::ResidentOld;
    check.gender = second == 'A' || second == 'C' ? Gender::Male : Gender::Female;
    check.notes = NoteVoidFrom2031;
    // The units digit of the second letter's code: A 10, B 11, C 12, D 13.
    secondValue = (*LetterCode(second)) % 10;
  } else {
    check.reason = IDReason::ImpossibleSecond;
    check.position = 1;
    return check;
  }
  // The weighted sum: the letter's code, tens times 1 and units times 9,
  // then 8 down to 1 from the second character, and the check digit.
  int sum = *code / 10 + (*code % 10) * 9 + secondValue * 8;
  for (int at = 2; at <= 8; ++at) sum += (text[static_cast<std::size_t>(at)] - '0') * (9 - at);
  sum += text[9] - '0';
  if (sum % 10 == 0) {
    check.reason = IDReason::Ok;
  } else {
    check.reason = IDReason::BadChecksum;
    check.position = 9;
  }
  return check;
}

void ExpectSame(const std::string& text) {
  const IDCheck plain = PlainCheck(text);
  const IDCheck fast = CheckID(text);
  ASSERT_EQ(fast.reason, plain.reason) << text;
  ASSERT_EQ(fast.position, plain.position) << text;
  ASSERT_EQ(fast.kind, plain.kind) << text;
  ASSERT_EQ(fast.gender, plain.gender) << text;
  ASSERT_EQ(fast.place, plain.place) << text;
  ASSERT_EQ(fast.category, plain.category) << text;
  ASSERT_EQ(fast.notes, plain.notes) << text;
  ASSERT_EQ(CheckTenAsciiShape(text.data()), CheckIDShape(text)) << text;
}

TEST(CheckIDAgainstPlainRules, EveryFirstAndSecondCharacterWithEveryCheckDigit) {
  for (int first = 0; first < 0x80; ++first) {
    for (int second = 0; second < 0x80; ++second) {
      for (char check = '0'; check <= '9'; ++check) {
        std::string text = "A87654321" + std::string(1, check);
        text[0] = static_cast<char>(first);
        text[1] = static_cast<char>(second);
        ExpectSame(text);
      }
    }
  }
}

TEST(CheckIDAgainstPlainRules, RandomTextsCloseToANumber) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  const std::string seconds = "0123456789ABCDabcd";
  for (int round = 0; round < 2'000'000; ++round) {
    std::string text(10, '0');
    text[0] = RegionLetters[random() % RegionLetters.size()];
    if (random() % 4 == 0) text[0] = static_cast<char>(text[0] - 'A' + 'a');
    text[1] = seconds[random() % seconds.size()];
    for (std::size_t at = 2; at < text.size(); ++at) {
      text[at] = static_cast<char>('0' + random() % 10);
    }
    // Now and then any ASCII byte anywhere, or at two places.
    for (int spoil = static_cast<int>(random() % 8); spoil >= 6; --spoil) {
      text[random() % text.size()] = static_cast<char>(random() % 0x80);
    }
    ExpectSame(text);
  }
}

}  // namespace
}  // namespace talvenor
