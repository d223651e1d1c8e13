#include "talvenor/id_check.hpp"

#include "talvenor/places.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace talvenor {
namespace {

using Reason = IDReason;
using Kind = IDKind;
using Category = ResidentCategory;

constexpr auto Male = Gender::Male;
constexpr auto Female = Gender::Female;

struct CheckCase {
  std::string input;
  Reason reason;
  std::optional<int> position;
  std::optional<Kind> kind;
  std::optional<Gender> gender;
  char letter;  // '\0' for none
  std::optional<Category> category;
  std::uint8_t notes;
};

// Each number's check digit worked out from the weighted sum by hand:
// letter code tens x1 and units x9, then weights 8 down to 1, check digit x1.
const CheckCase Cases[] = {
    // National numbers.
    {"A123456789", Reason::Ok, {}, Kind::National, Male, 'A', {}, 0},
    {"a123456789", Reason::Ok, {}, Kind::National, Male, 'A', {}, 0},
    {"F223456784", Reason::BadChecksum, 9, Kind::National, Female, 'F', {}, 0},
    // Check digit 0.
    {"B123456780", Reason::Ok, {}, Kind::National, Male, 'B', {}, 0},
    {"A100000010", Reason::Ok, {}, Kind::National, Male, 'A', {}, 0},
    // Letters out of alphabetical order, and a retired letter, which
    // national numbers still carry without a note.
    {"I123456781", Reason::Ok, {}, Kind::National, Male, 'I', {}, 0},
    {"O123456782", Reason::Ok, {}, Kind::National, Male, 'O', {}, 0},
    {"W123456789", Reason::Ok, {}, Kind::National, Male, 'W', {}, 0},
    {"Y123456788", Reason::Ok, {}, Kind::National, Male, 'Y', {}, 0},
    {"L123456788", Reason::Ok, {}, Kind::National, Male, 'L', {}, 0},
    // New-form resident numbers, every category.
    {"A800000005", Reason::Ok, {}, Kind::Resident, Male, 'A',
     Category::Foreign, 0},
    {"F912345678", Reason::Ok, {}, Kind::Resident, Female, 'F',
     Category::Foreign, 0},
    {"A870000006", Reason::Ok, {}, Kind::Resident, Male, 'A',
     Category::NoHouseholdRegistration, 0},
    {"F970000012", Reason::Ok, {}, Kind::Resident, Female, 'F',
     Category::NoHouseholdRegistration, 0},
    {"A880000009", Reason::Ok, {}, Kind::Resident, Male, 'A',
     Category::HongKongMacao, 0},
    {"A890000002", Reason::Ok, {}, Kind::Resident, Male, 'A',
     Category::Mainland, 0},
    // Retired letters carry a note on new-form numbers; check digit 0.
    {"S800000000", Reason::Ok, {}, Kind::Resident, Male, 'S',
     Category::Foreign, NoteRetiredLetter},
    {"L812345670", Reason::Ok, {}, Kind::Resident, Male, 'L',
     Category::Foreign, NoteRetiredLetter},
    {"R920000007", Reason::Ok, {}, Kind::Resident, Female, 'R',
     Category::Foreign, NoteRetiredLetter},
    {"Y811111116", Reason::Ok, {}, Kind::Resident, Male, 'Y',
     Category::Foreign, NoteRetiredLetter},
    // The kind, category and note are known also when the checksum fails.
    {"Y811111117", Reason::BadChecksum, 9, Kind::Resident, Male, 'Y',
     Category::Foreign, NoteRetiredLetter},
    {"A890000003", Reason::BadChecksum, 9, Kind::Resident, Male, 'A',
     Category::Mainland, 0},
    // Old-form resident numbers, every second letter (A 0, B 1, C 2, D 3
    // at weight 8), lower-case too; all void from 2031.
    {"AA12345675", Reason::Ok, {}, Kind::ResidentOld, Male, 'A', {},
     NoteVoidFrom2031},
    {"AB12345677", Reason::Ok, {}, Kind::ResidentOld, Female, 'A', {},
     NoteVoidFrom2031},
    {"AC12345679", Reason::Ok, {}, Kind::ResidentOld, Male, 'A', {},
     NoteVoidFrom2031},
    {"AD12345671", Reason::Ok, {}, Kind::ResidentOld, Female, 'A', {},
     NoteVoidFrom2031},
    {"ad12345671", Reason::Ok, {}, Kind::ResidentOld, Female, 'A', {},
     NoteVoidFrom2031},
    {"ZA00000000", Reason::Ok, {}, Kind::ResidentOld, Male, 'Z', {},
     NoteVoidFrom2031},
    {"AA00000009", Reason::Ok, {}, Kind::ResidentOld, Male, 'A', {},
     NoteVoidFrom2031},
    {"AC12345678", Reason::BadChecksum, 9, Kind::ResidentOld, Male, 'A', {},
     NoteVoidFrom2031},
    // Second digits that no kind uses, even with a holding checksum.
    {"A300000005", Reason::ImpossibleSecond, 1, {}, {}, 'A', {}, 0},
    {"A000000009", Reason::ImpossibleSecond, 1, {}, {}, 'A', {}, 0},
    {"A400000007", Reason::ImpossibleSecond, 1, {}, {}, 'A', {}, 0},
    {"A500000009", Reason::ImpossibleSecond, 1, {}, {}, 'A', {}, 0},
    {"A600000001", Reason::ImpossibleSecond, 1, {}, {}, 'A', {}, 0},
    {"A700000003", Reason::ImpossibleSecond, 1, {}, {}, 'A', {}, 0},
    {"A700000004", Reason::ImpossibleSecond, 1, {}, {}, 'A', {}, 0},
    // The form, left to right: the first bad position wins.
    {"1234567890", Reason::BadLetter, 0, {}, {}, '\0', {}, 0},
    {" 123456789", Reason::BadLetter, 0, {}, {}, '\0', {}, 0},
    {"AE23456789", Reason::BadForm, 1, {}, {}, 'A', {}, 0},
    {"Ae2345678x", Reason::BadForm, 1, {}, {}, 'A', {}, 0},
    {"A1x345678y", Reason::BadForm, 2, {}, {}, 'A', {}, 0},
    {"A12345678b", Reason::BadForm, 9, {}, {}, 'A', {}, 0},
    {"A12345678 ", Reason::BadForm, 9, {}, {}, 'A', {}, 0},
    {"AA1234567A", Reason::BadForm, 9, {}, {}, 'A', {}, 0},
    // The form comes before the kind: a bad second digit is not reported
    // while a later character breaks the form.
    {"A31234567x", Reason::BadForm, 9, {}, {}, 'A', {}, 0},
    {std::string("A1234\0" "6789", 10), Reason::BadForm, 5, {}, {}, 'A', {}, 0},
    // Lengths count Unicode characters: a full-width digit is one
    // character, so this is ten characters and bad at position 9.
    {"A12345678０", Reason::BadForm, 9, {}, {}, 'A', {}, 0},
    {"A1234567中9", Reason::BadForm, 8, {}, {}, 'A', {}, 0},
    {"中123456789", Reason::BadLetter, 0, {}, {}, '\0', {}, 0},
    {"AＢ23456789", Reason::BadForm, 1, {}, {}, 'A', {}, 0},
    // A byte that starts no well-formed sequence counts as one character.
    {"A12345678\xFF", Reason::BadForm, 9, {}, {}, 'A', {}, 0},
    {"A1234567\xE4\xB8", Reason::BadForm, 8, {}, {}, 'A', {}, 0},
    // An overlong form of '0' is two stray bytes, not a digit.
    {"A1234567\xC0\xB0", Reason::BadForm, 8, {}, {}, 'A', {}, 0},
    // Lengths.
    {"", Reason::Empty, {}, {}, {}, '\0', {}, 0},
    {"A12345678", Reason::WrongLength, {}, {}, {}, '\0', {}, 0},
    {"A1234567890", Reason::WrongLength, {}, {}, {}, '\0', {}, 0},
    {"A12345678中中", Reason::WrongLength, {}, {}, {}, '\0', {}, 0},
    {"中中中中中中中中中", Reason::WrongLength, {}, {}, {}, '\0', {}, 0},
    {"A12345678\xC3", Reason::BadForm, 9, {}, {}, 'A', {}, 0},
    // Ten four-byte characters are ten characters; one byte more is not.
    {"😀😀😀😀😀😀😀😀😀😀", Reason::BadLetter, 0, {}, {}, '\0', {}, 0},
    {"😀😀😀😀😀😀😀😀😀😀A", Reason::WrongLength, {}, {}, {}, '\0', {}, 0},
    {"A😀😀😀😀😀😀😀😀😀", Reason::BadForm, 1, {}, {}, 'A', {}, 0},
    {"A12345678\xC3\xA9\xA9", Reason::WrongLength, {}, {}, {}, '\0', {}, 0},
};

TEST(CheckID, EveryKindAndReason) {
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.input);
    const IDCheck check = CheckID(c.input);
    EXPECT_EQ(check.reason, c.reason);
    EXPECT_EQ(check.valid(), c.reason == Reason::Ok);
    EXPECT_EQ(check.position.has_value(), c.position.has_value());
    if (check.position && c.position) {
      EXPECT_EQ(*check.position, *c.position);
    }
    EXPECT_EQ(check.kind, c.kind);
    EXPECT_EQ(check.gender, c.gender);
    EXPECT_EQ(check.letter(), c.letter);
    EXPECT_EQ(check.place.has_value(), c.letter != '\0');
    EXPECT_EQ(check.category, c.category);
    EXPECT_EQ(check.notes, c.notes);
  }
}

// Callers keep per-result data in arrays as long as PossibleResults(): any
// text, of any length and bytes, must give an index below that, and the
// entry there is CheckID's result.
TEST(CheckResultIndex, BelowTheCountForAnyTextAndItsEntryIsTheCheck) {
  const std::size_t count = PossibleResults().size();
  const auto entry = [](std::string_view text) { return PossibleResults()[CheckResultIndex(text)]; };
  EXPECT_EQ(entry("").reason, IDReason::Empty);
  for (const char* wrong : {"A", "A12345678", "A1234567890", "A12345678901234567890",
                            "中中中中中中中中中", "A12345678\xC3\xA9\xA9"}) {
    EXPECT_EQ(entry(wrong).reason, IDReason::WrongLength) << wrong;
  }
  for (const auto& c : Cases) {
    ASSERT_LT(CheckResultIndex(c.input), count) << c.input;
    EXPECT_EQ(entry(c.input).reason, CheckID(c.input).reason) << c.input;
    EXPECT_EQ(entry(c.input).position, CheckID(c.input).position) << c.input;
  }
  const std::string fills[] = {"A", "z", "1", " ", "\xFF", "\x80", "\xC3", "中", "😀"};
  for (const std::string& fill : fills) {
    std::string text;
    for (int length = 0; length <= 4 * IDLength + 2; ++length, text += fill) {
      EXPECT_LT(CheckResultIndex(text), count) << length << " of " << fill;
    }
  }
}

TEST(CheckID, EveryLetterWithItsCode) {
  // Each letter followed by 12345678, with the check digit its code gives.
  const char* const numbers[] = {
      "A123456789", "B123456780", "C123456781", "D123456782", "E123456783",
      "F123456784", "G123456785", "H123456786", "J123456787", "K123456788",
      "L123456788", "M123456789", "N123456780", "P123456781", "Q123456782",
      "R123456783", "S123456784", "T123456785", "U123456786", "V123456787",
      "X123456787", "Y123456788", "W123456789", "Z123456780", "I123456781",
      "O123456782",
  };
  ASSERT_EQ(std::size(numbers), static_cast<std::size_t>(RegionCount));
  for (int place = 0; place < RegionCount; ++place) {
    const std::string number = numbers[place];
    SCOPED_TRACE(number);
    const IDCheck check = CheckID(number);
    EXPECT_TRUE(check.valid());
    ASSERT_TRUE(check.place.has_value());
    EXPECT_EQ(*check.place, place);
    EXPECT_EQ(check.letter(), number[0]);
    // Any other check digit fails, at the check digit's position.
    std::string wrong = number;
    wrong[9] = static_cast<char>('0' + (number[9] - '0' + 1) % 10);
    const IDCheck bad = CheckID(wrong);
    EXPECT_EQ(bad.reason, Reason::BadChecksum);
    EXPECT_EQ(bad.position, std::optional<std::uint8_t>(9));
    EXPECT_EQ(bad.kind, Kind::National);
  }
}

TEST(CheckID, OneDigitOffIsAlwaysCaught) {
  // A single changed digit changes the sum by weight x difference, and no
  // weight from 1 to 8 times a difference from 1 to 9 is a multiple of 10
  // except for even weights with a difference of 5.
  const std::string valid = "F912345678";
  for (int position = 2; position < IDLength; ++position) {
    for (char digit = '0'; digit <= '9'; ++digit) {
      std::string changed = valid;
      if (changed[position] == digit) continue;
      changed[position] = digit;
      const int weight = position == 9 ? 1 : 9 - position;
      const int difference = digit - valid[position];
      const bool holds = (weight * difference) % 10 == 0;
      EXPECT_EQ(CheckID(changed).valid(), holds) << changed;
    }
  }
}

TEST(CheckID, UpperCasesOnlyAsciiLetters) {
  // Only a-z become A-Z: other bytes above them stay bad.
  EXPECT_TRUE(CheckID("f912345678").valid());
  EXPECT_EQ(CheckID("{912345678").reason, Reason::BadLetter);
  EXPECT_EQ(CheckID("`912345678").reason, Reason::BadLetter);
  EXPECT_EQ(CheckID("Ae12345678").reason, Reason::BadForm);
}

TEST(CheckID, FormTestLooksAtEveryByteOfTheTen) {
  // Every byte value at every position against the plain rule.
  const std::string valid = "A123456789";
  for (int position = 0; position < IDLength; ++position) {
    for (int byte = 0; byte < 0x80; ++byte) {
      std::string text = valid;
      text[position] = static_cast<char>(byte);
      const char upper = (byte >= 'a' && byte <= 'z')
                             ? static_cast<char>(byte - 'a' + 'A')
                             : static_cast<char>(byte);
      bool formHolds;
      if (position == 0) {
        formHolds = upper >= 'A' && upper <= 'Z';
      } else if (position == 1) {
        formHolds = (upper >= '0' && upper <= '9') ||
                    (upper >= 'A' && upper <= 'D');
      } else {
        formHolds = upper >= '0' && upper <= '9';
      }
      const IDCheck check = CheckID(text);
      const bool formFailed =
          check.reason == Reason::BadLetter || check.reason == Reason::BadForm;
      EXPECT_EQ(!formFailed, formHolds) << "byte " << byte << " at " << position;
      if (formFailed) {
        EXPECT_EQ(check.position, std::optional<std::uint8_t>(position));
      }
    }
  }
}

}  // namespace
}  // namespace talvenor
