/*
 * Checks the functions that build ID numbers by passing their output to the functions that judge
 * them. ComposeID makes a national number from a place, a gender and a serial, and ComposeNumber
 * makes a number of any kind from a place, a second character and a seven-digit body.
 * SecondCharacter and CategoryDigits give the characters that carry kind, gender and category.
 * Fixed tables pin exact texts, and the built numbers then go to CheckID or WindowVerdictOf, so
 * building and checking must agree on the checksum.
 */
#include "talvenor/id_generate.hpp"

#include "talvenor/id_check.hpp"
#include "talvenor/window_verdict.hpp"
#include "talvenor/places.hpp"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>

namespace talvenor {
namespace {

TEST(ComposeID, FixedSerialsGiveTheKnownNumbers) {
  const struct {
    int place;
    Gender gender;
    // Spelled as seven digits with leading zeros: 12345 gives 0012345. For A with a male second
    // digit the sum is 1 + 8 + 35 = 44, so the check digit is 6.
    int serial;
    const char* number;
  } cases[] = {
      {0, Gender::Male, 0, "A100000001"},
      {24, Gender::Male, 0, "I100000003"},
      {23, Gender::Male, 0, "Z100000002"},
      {22, Gender::Female, 1234567, "W212345679"},
      {25, Gender::Female, LargestDrawnSerial, "O299999985"},
      // Places 14 and 24 differ in their letters, Q and I.
      {14, Gender::Male, 0, "Q100000004"},
      {0, Gender::Male, 12345, "A100123456"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ComposeID(c.place, c.gender, c.serial), c.number);
    EXPECT_EQ(WindowVerdictOf(c.number).outcome, WindowOutcome::Valid) << c.number;
  }
}

// Places run from 0 to 25, and a serial has at most seven digits, so 10'000'000 is the first one
// too large.
TEST(ComposeID, RefusesPlacesAndSerialsOutOfRange) {
  EXPECT_THROW(ComposeID(-1, Gender::Male, 0), std::out_of_range);
  EXPECT_THROW(ComposeID(26, Gender::Male, 0), std::out_of_range);
  EXPECT_THROW(ComposeID(0, Gender::Male, -1), std::out_of_range);
  EXPECT_THROW(ComposeID(0, Gender::Male, 10'000'000), std::out_of_range);
  EXPECT_THROW(GenerateRandomID(26, Gender::Female), std::out_of_range);
  EXPECT_THROW(GenerateRandomID(-1, Gender::Female), std::out_of_range);
}

TEST(ComposeID, EverySerialOfAPlaceVerifies) {
  // Every check digit is reached, and each one verifies.
  std::set<char> checkDigits;
  // Only the last two serial digits vary. Letter H (code 17) and second digit 2 add up to 80, so
  // serials 0 to 9 alone already give the check digits 0, 9, 8 down to 1.
  for (int serial = 0; serial < 100; ++serial) {
    const std::string number = ComposeID(7, Gender::Female, serial);
    checkDigits.insert(number.back());
    EXPECT_TRUE(CheckID(number).valid()) << number;
  }
  EXPECT_EQ(checkDigits.size(), 10u);
}

TEST(DrawSerial, SameSeedSameSerialAndAlwaysInRange) {
  EXPECT_EQ(DrawSerial(1'765'800'000'123), DrawSerial(1'765'800'000'123));
  std::set<int> serials;
  // Two thousand consecutive seeds; the bound on distinct serials below tolerates at most nine
  // repeats.
  for (std::uint64_t seed = 1'765'800'000'000; seed < 1'765'800'002'000;
       ++seed) {
    const int serial = DrawSerial(seed);
    ASSERT_GE(serial, 0);
    ASSERT_LE(serial, LargestDrawnSerial);
    serials.insert(serial);
  }
  // Neighbouring milliseconds give different serials.
  EXPECT_GT(serials.size(), 1990u);
}

TEST(GenerateRandomID, EveryDrawVerifiesWithTheChosenLetterAndGender) {
  for (int draw = 0; draw < 2000; ++draw) {
    const int place = draw % RegionCount;
    const Gender gender = draw % 2 ? Gender::Female : Gender::Male;
    // No seed is passed in, so the number printed on failure is the record of what was drawn.
    const std::string number = GenerateRandomID(place, gender);
    ASSERT_EQ(number.size(), static_cast<std::size_t>(IDLength));
    EXPECT_EQ(WindowVerdictOf(number).outcome, WindowOutcome::Valid) << number;
    EXPECT_EQ(number[0], RegionLetters[place]) << number;
    EXPECT_EQ(number[1], gender == Gender::Male ? '1' : '2') << number;
  }
}

// The category changes the second character only for old-form numbers: Foreign gives C or D, while
// the others, or none, give A or B. New-form numbers carry it in the third digit instead, and a
// national number given a category is refused.
TEST(SecondCharacter, EveryKindGenderAndCategory) {
  using C = ResidentCategory;
  const struct {
    IDKind kind;
    Gender gender;
    std::optional<C> category;
    char second;
  } cases[] = {
      {IDKind::National, Gender::Male, {}, '1'},
      {IDKind::National, Gender::Female, {}, '2'},
      {IDKind::Resident, Gender::Male, {}, '8'},
      {IDKind::Resident, Gender::Female, C::Mainland, '9'},
      {IDKind::Resident, Gender::Male, C::Foreign, '8'},
      {IDKind::ResidentOld, Gender::Male, C::Foreign, 'C'},
      {IDKind::ResidentOld, Gender::Female, C::Foreign, 'D'},
      {IDKind::ResidentOld, Gender::Male, C::NoHouseholdRegistration, 'A'},
      {IDKind::ResidentOld, Gender::Female, C::HongKongMacao, 'B'},
      {IDKind::ResidentOld, Gender::Female, C::Mainland, 'B'},
      {IDKind::ResidentOld, Gender::Male, {}, 'A'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SecondCharacter(c.kind, c.gender, c.category), c.second)
        << c.second;
  }
  EXPECT_THROW(SecondCharacter(IDKind::National, Gender::Male, C::Foreign),
               std::invalid_argument);
}

TEST(CategoryDigits, SplitTheTenThirdDigitsAmongTheCategories) {
  EXPECT_EQ(CategoryDigits(ResidentCategory::Foreign), "0123456");
  EXPECT_EQ(CategoryDigits(ResidentCategory::NoHouseholdRegistration), "7");
  EXPECT_EQ(CategoryDigits(ResidentCategory::HongKongMacao), "8");
  EXPECT_EQ(CategoryDigits(ResidentCategory::Mainland), "9");
  // Each digit belongs to exactly the category CheckID reads from it.
  for (const ResidentCategory category :
       {ResidentCategory::Foreign, ResidentCategory::NoHouseholdRegistration,
        ResidentCategory::HongKongMacao, ResidentCategory::Mainland}) {
    for (const char digit : CategoryDigits(category)) {
      // Multiplying by 1'000'000 puts the digit first in the body, which is the number's third
      // character: 7 gives A870000006.
      const auto number =
          ComposeNumber(0, '8', static_cast<std::uint32_t>(digit - '0') *
                                    1'000'000u);
      EXPECT_EQ(CheckID(std::string(number.data(), number.size())).category,
                category)
          << digit;
    }
  }
}

// A second letter counts by the units digit of its code. For AB1234567 the sum is 1 + 1x8 + 84 =
// 93, so the check digit is 7. A sum that is already a multiple of 10 gives 0, as for B12345678
// with 130.
TEST(ComposeNumber, EveryKindGivesTheHandComputedNumber) {
  const struct {
    char letter;
    char second;
    std::uint32_t body;
    const char* number;
  } cases[] = {
      {'A', '1', 2345678, "A123456789"},
      {'B', '1', 2345678, "B123456780"},  // check digit 0
      {'F', '2', 2345678, "F223456786"},
      {'O', '1', 2345678, "O123456782"},
      {'A', '8', 0, "A800000005"},
      {'F', '9', 1234567, "F912345678"},
      {'F', '9', 7000001, "F970000012"},
      {'A', '8', 9000000, "A890000002"},
      {'S', '8', 0, "S800000000"},
      {'A', 'A', 1234567, "AA12345675"},
      {'A', 'B', 1234567, "AB12345677"},
      {'A', 'C', 1234567, "AC12345679"},
      {'A', 'D', 1234567, "AD12345671"},
      {'Z', 'A', 0, "ZA00000000"},
      {'Z', 'D', 9999999, "ZD99999994"},
  };
  for (const auto& c : cases) {
    // ComposeNumber takes a place, not a letter, and places do not follow the alphabet throughout:
    // O is 25. The result is dereferenced unchecked, so each letter in the table must have a
    // place.
    const auto number = ComposeNumber(*PositionOfLetter(c.letter), c.second,
                                      c.body);
    const std::string text(number.data(), number.size());
    EXPECT_EQ(text, c.number);
    EXPECT_TRUE(CheckID(text).valid()) << text;
  }
}

TEST(ComposeNumber, AgreesWithComposeIDForNationalNumbers) {
  for (int place = 0; place < RegionCount; ++place) {
    // 9'999'999 lies one above LargestDrawnSerial, yet both functions still compose it.
    for (const int serial : {0, 1, 4711, 9'999'999}) {
      const auto number =
          ComposeNumber(place, '2', static_cast<std::uint32_t>(serial));
      EXPECT_EQ(std::string(number.data(), number.size()),
                ComposeID(place, Gender::Female, serial));
    }
  }
}

TEST(ComposeNumber, RefusesValuesOutsideTheirRanges) {
  EXPECT_THROW(ComposeNumber(-1, '1', 0), std::out_of_range);
  EXPECT_THROW(ComposeNumber(26, '1', 0), std::out_of_range);
  EXPECT_THROW(ComposeNumber(0, '1', 10'000'000), std::out_of_range);
  // These sit just outside the accepted 1, 2, 8, 9 and A to D. Lower-case 'a' is refused here
  // although CheckID accepts it when reading, and a bad second character throws a different
  // exception type from a bad place or body.
  for (const char second : {'0', '3', '7', 'E', 'a', '\0'}) {
    EXPECT_THROW(ComposeNumber(0, second, 0), std::invalid_argument)
        << second;
  }
}

}  // namespace
}  // namespace talvenor
