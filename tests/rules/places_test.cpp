/*
 * Checks the table of 26 region letters: the order of its positions, the number code of each
 * letter, and two place names per position, the listed one and the current one. A letter is first
 * turned into a position, and the other lookups take that position. Name matching accepts either
 * name with either way of writing Tai. Finding places by name also depends on which letters are
 * still issued, while finding them by letter does not.
 */
#include "talvenor/places.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace talvenor {
namespace {

// The position counts from 0 in table order, and the code is the position plus 10, so Q at 14 has
// code 24.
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
  }
}

TEST(RegionLetters, EveryCapitalHasOnePositionAndNothingElseHasAny) {
  std::vector<bool> seen(RegionCount, false);
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const auto position = PositionOfLetter(letter);
    // Must stop the test on failure, since the position is dereferenced and used as an index just
    // below. 26 letters with 26 different positions fill the table.
    ASSERT_TRUE(position.has_value()) << letter;
    EXPECT_FALSE(seen[*position]) << letter;
    seen[*position] = true;
  }
  // An int counter, because a char could not reach 256. The cast also produces negative values
  // where char is signed, and those must be refused as well.
  for (int byte = 0; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    if (c >= 'A' && c <= 'Z') continue;
    EXPECT_FALSE(PositionOfLetter(c).has_value()) << byte;
    EXPECT_FALSE(LetterCode(c).has_value()) << byte;
  }
}

TEST(PlaceTable, ListNamesInLetterCodeOrder) {
  std::vector<std::string> names;
  for (const Place& place : PlaceTable) names.emplace_back(place.listName);
  ASSERT_EQ(names.size(), 26u);
  // Pins the order itself: the index of a letter in this string is its position.
  EXPECT_EQ(RegionLetters, "ABCDEFGHJKLMNPQRSTUVXYWZIO");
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
  // Just below the table, just past its end and far outside. Lookups that return a value throw,
  // while yes-or-no questions answer false.
  for (int position : {-1, 26, 1000}) {
    EXPECT_THROW(LetterAt(position), std::out_of_range) << position;
    EXPECT_THROW(PlaceNameAt(position), std::out_of_range) << position;
    EXPECT_THROW(CurrentPlaceNameAt(position), std::out_of_range) << position;
    EXPECT_FALSE(IsLetterIssuedFor(position, IDKind::National)) << position;
    EXPECT_FALSE(PlaceNameMatches(position, "臺北市")) << position;
  }
}

TEST(CurrentPlaceNames, MergedPlacesNameTheCityTheyJoined) {
  const struct {
    char letter;
    const char* name;
  } cases[] = {
      {'A', "臺北市"}, {'B', "臺中市"}, {'C', "基隆市"}, {'D', "臺南市"},
      {'E', "高雄市"}, {'F', "新北市"}, {'G', "宜蘭縣"}, {'H', "桃園市"},
      {'J', "新竹縣"}, {'K', "苗栗縣"}, {'L', "臺中市"}, {'M', "南投縣"},
      {'N', "彰化縣"}, {'P', "雲林縣"}, {'Q', "嘉義縣"}, {'R', "臺南市"},
      {'S', "高雄市"}, {'T', "屏東縣"}, {'U', "花蓮縣"}, {'V', "臺東縣"},
      {'X', "澎湖縣"}, {'Y', "臺北市"}, {'W', "金門縣"}, {'Z', "連江縣"},
      {'I', "嘉義市"}, {'O', "新竹市"},
  };
  // Makes sure no letter was left out of the cases, so all 26 current names are compared.
  ASSERT_EQ(std::size(cases), static_cast<std::size_t>(RegionCount));
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.letter));
    EXPECT_EQ(CurrentPlaceNameAt(*PositionOfLetter(c.letter)), c.name);
  }
  // The official spelling: never 台.
  for (int position = 0; position < RegionCount; ++position) {
    EXPECT_EQ(std::string(CurrentPlaceNameAt(position)).find("台"),
              std::string::npos);
  }
}

TEST(IssuedLetters, LRSAndYAreNoLongerIssued) {
  for (const IDKind kind :
       {IDKind::National, IDKind::Resident, IDKind::ResidentOld}) {
    int issued = 0;
    for (int position = 0; position < RegionCount; ++position) {
      const char letter = LetterAt(position);
      const bool retired =
          letter == 'L' || letter == 'R' || letter == 'S' || letter == 'Y';
      EXPECT_EQ(IsLetterIssuedFor(position, kind), !retired) << letter;
      issued += IsLetterIssuedFor(position, kind) ? 1 : 0;
    }
    // 26 letters less the four retired ones, the same for all three kinds.
    EXPECT_EQ(issued, 22);
  }
}

TEST(PlacesNamed, ALetterAsItIsANameByItsIssuedLetters) {
  // Dereferences without a check, so it may be given capital letters only.
  const auto at = [](char letter) { return *PositionOfLetter(letter); };
  const struct {
    const char* argument;
    std::vector<int> places;
  } cases[] = {
      {"W", {at('W')}},
      {"w", {at('W')}},
      // Named by their letters, retired letters still count.
      {"Y", {at('Y')}},
      {"l", {at('L')}},
      // A name means the letters still issued: not Y, L, R or S.
      {"臺北市", {at('A')}},
      {"台北市", {at('A')}},
      {"臺中市", {at('B')}},
      {"臺南市", {at('D')}},
      {"高雄市", {at('E')}},
      {"台北縣", {at('F')}},
      {"陽明山管理局", {}},
      {"台中縣", {}},
      {"1", {}},
      {"", {}},
      {"臺北", {}},
  };
  // The former county name of L belongs to no other letter, and L is retired, so the result is
  // empty and does not fall back to B. Part of a name finds nothing either, because this lookup
  // wants a whole name.
  for (const auto& c : cases) {
    for (const IDKind kind :
         {IDKind::National, IDKind::Resident, IDKind::ResidentOld}) {
      EXPECT_EQ(PlacesNamed(c.argument, kind), c.places) << c.argument;
    }
  }
}

TEST(PlaceNameStartsWith, EitherNameEitherTai) {
  const auto at = [](char letter) { return *PositionOfLetter(letter); };
  // A prefix may come from the listed or the current name: F answers to both its old and its new
  // one. Empty text, text longer than the name and a position past the table all give false.
  EXPECT_TRUE(PlaceNameStartsWith(at('A'), "台北"));
  EXPECT_TRUE(PlaceNameStartsWith(at('A'), "臺北市"));
  EXPECT_TRUE(PlaceNameStartsWith(at('F'), "新北"));
  EXPECT_TRUE(PlaceNameStartsWith(at('F'), "臺北"));
  EXPECT_TRUE(PlaceNameStartsWith(at('O'), "新竹"));
  EXPECT_FALSE(PlaceNameStartsWith(at('A'), "北"));
  EXPECT_FALSE(PlaceNameStartsWith(at('A'), ""));
  EXPECT_FALSE(PlaceNameStartsWith(at('A'), "台北市市"));
  EXPECT_FALSE(PlaceNameStartsWith(RegionCount, "台"));
}

TEST(PlaceNameContains, AnywhereInEitherNameEitherTai) {
  const auto at = [](char letter) { return *PositionOfLetter(letter); };
  EXPECT_TRUE(PlaceNameContains(at('A'), "北"));
  EXPECT_TRUE(PlaceNameContains(at('F'), "北縣"));  // the window's name
  EXPECT_TRUE(PlaceNameContains(at('F'), "新北"));  // the current one
  EXPECT_TRUE(PlaceNameContains(at('V'), "臺東"));  // 台東縣 with 臺
  EXPECT_TRUE(PlaceNameContains(at('V'), "東縣"));
  EXPECT_FALSE(PlaceNameContains(at('A'), "新北"));
  // A plain substring search would find empty text anywhere, so it has to be refused explicitly.
  EXPECT_FALSE(PlaceNameContains(at('A'), ""));
  EXPECT_FALSE(PlaceNameContains(at('A'), "台北市市"));
  EXPECT_FALSE(PlaceNameContains(RegionCount, "台"));
}

TEST(PlaceNameMatches, WindowAndCurrentNamesWithEitherTai) {
  const auto at = [](char letter) { return *PositionOfLetter(letter); };
  // The window's name and the current one, each with 台 or 臺.
  EXPECT_TRUE(PlaceNameMatches(at('F'), "台北縣"));
  EXPECT_TRUE(PlaceNameMatches(at('F'), "臺北縣"));
  EXPECT_TRUE(PlaceNameMatches(at('F'), "新北市"));
  EXPECT_TRUE(PlaceNameMatches(at('A'), "台北市"));
  EXPECT_TRUE(PlaceNameMatches(at('A'), "臺北市"));
  EXPECT_TRUE(PlaceNameMatches(at('Y'), "陽明山管理局"));
  EXPECT_TRUE(PlaceNameMatches(at('Y'), "臺北市"));
  EXPECT_TRUE(PlaceNameMatches(at('H'), "桃園縣"));
  EXPECT_TRUE(PlaceNameMatches(at('H'), "桃園市"));
  // Several letters share one current name.
  for (const char letter : {'B', 'L'}) {
    EXPECT_TRUE(PlaceNameMatches(at(letter), "臺中市")) << letter;
    EXPECT_TRUE(PlaceNameMatches(at(letter), "台中市")) << letter;
  }
  EXPECT_TRUE(PlaceNameMatches(at('L'), "台中縣"));
  // The county name is listed for L alone. B shares only the current city name with it, so a
  // shared current name does not carry over the other letter's old one.
  EXPECT_FALSE(PlaceNameMatches(at('B'), "台中縣"));
  // Nothing else: no prefix, no other place, no stray bytes.
  EXPECT_FALSE(PlaceNameMatches(at('A'), "臺北"));
  // One trailing space is enough to refuse, since the comparison trims nothing.
  EXPECT_FALSE(PlaceNameMatches(at('A'), "臺北市 "));
  EXPECT_FALSE(PlaceNameMatches(at('A'), "新北市"));
  EXPECT_FALSE(PlaceNameMatches(at('A'), ""));
  // Half of 臺 (E8 87 BA) and the end of 台 (E5 8F B0) is neither.
  EXPECT_FALSE(PlaceNameMatches(at('A'), "\xE8\x87\xB0北市"));
  // The opposite mix of the two characters' bytes: treating both spellings as equal must compare
  // whole characters, not single bytes.
  EXPECT_FALSE(PlaceNameMatches(at('A'), "\xE5\x8F\xBA北市"));
  EXPECT_FALSE(PlaceNameMatches(at('I'), "嘉義縣"));
  EXPECT_TRUE(PlaceNameMatches(at('I'), "嘉義市"));
}

}  // namespace
}  // namespace talvenor
