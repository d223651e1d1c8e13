#include "talvenor/id_generate.hpp"

#include "talvenor/id_verify.hpp"
#include "talvenor/region_letters.hpp"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace talvenor {
namespace {

TEST(ComposeID, FixedSerialsGiveTheKnownNumbers) {
  const struct {
    int place;
    Gender gender;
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
    EXPECT_EQ(VerifyID(c.number).outcome, IDVerifyOutcome::Valid) << c.number;
  }
}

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
  for (int serial = 0; serial < 100; ++serial) {
    const std::string number = ComposeID(7, Gender::Female, serial);
    checkDigits.insert(number.back());
    EXPECT_TRUE(IsValidIDFormat(number) && IsValidIDChecksum(number)) << number;
  }
  EXPECT_EQ(checkDigits.size(), 10u);
}

TEST(DrawSerial, SameSeedSameSerialAndAlwaysInRange) {
  EXPECT_EQ(DrawSerial(1'765'800'000'123), DrawSerial(1'765'800'000'123));
  std::set<int> serials;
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
    const std::string number = GenerateRandomID(place, gender);
    ASSERT_EQ(number.size(), static_cast<std::size_t>(IDLength));
    EXPECT_EQ(VerifyID(number).outcome, IDVerifyOutcome::Valid) << number;
    EXPECT_EQ(number[0], RegionLetters[place]) << number;
    EXPECT_EQ(number[1], gender == Gender::Male ? '1' : '2') << number;
  }
}

}  // namespace
}  // namespace talvenor
