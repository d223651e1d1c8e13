#include "talvenor/region_letters.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace talvenor {
namespace {

struct LetterCase {
  char letter;
  int position;
  int code;
};

TEST(RegionLetters, CodesFollowTableOrderNotTheAlphabet) {
  const LetterCase cases[] = {
      {'A', 0, 10},  {'H', 7, 17},  {'J', 8, 18},  {'Q', 14, 24},
      {'X', 20, 30}, {'Y', 21, 31}, {'W', 22, 32}, {'Z', 23, 33},
      {'I', 24, 34}, {'O', 25, 35},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.letter));
    EXPECT_EQ(PositionOfLetter(c.letter), c.position);
    EXPECT_EQ(LetterCode(c.letter), c.code);
    EXPECT_EQ(LetterAt(c.position), c.letter);
    const auto digits = DigitsOfLetterCode(c.code);
    EXPECT_EQ(digits.tens * 10 + digits.units, c.code);
  }
  EXPECT_EQ(DigitsOfLetterCode(10).tens, 1);
  EXPECT_EQ(DigitsOfLetterCode(10).units, 0);
}

TEST(RegionLetters, EveryCapitalHasOnePositionAndNothingElseHasAny) {
  std::vector<bool> seen(RegionCount, false);
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const auto position = PositionOfLetter(letter);
    ASSERT_TRUE(position.has_value()) << letter;
    EXPECT_FALSE(seen[*position]) << letter;
    seen[*position] = true;
  }
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    if (c >= 'A' && c <= 'Z') continue;
    EXPECT_FALSE(PositionOfLetter(c).has_value()) << byte;
    EXPECT_FALSE(LetterCode(c).has_value()) << byte;
  }
}

TEST(HouseholdPlaces, WalkStopsAtEndMarkerAfter26Names) {
  std::vector<std::string> names;
  for (const char* const* entry = HouseholdPlaces.data(); *entry; ++entry) {
    names.emplace_back(*entry);
  }
  ASSERT_EQ(names.size(), 26u);
  EXPECT_EQ(names.front(), "台北市");
  EXPECT_EQ(names[14], "嘉義縣");  // Q
  EXPECT_EQ(names[24], "嘉義市");  // I
  EXPECT_EQ(names[21], "陽明山管理局");
  EXPECT_EQ(names.back(), "新竹市");
  for (int position = 0; position < RegionCount; ++position) {
    EXPECT_EQ(PlaceNameAt(position), names[position]);
  }
}

TEST(RegionLetters, PositionsOutsideTheTableAreRefused) {
  for (int position : {-1, 26, 1000}) {
    EXPECT_THROW(LetterAt(position), std::out_of_range) << position;
    EXPECT_THROW(PlaceNameAt(position), std::out_of_range) << position;
  }
}

}  // namespace
}  // namespace talvenor
