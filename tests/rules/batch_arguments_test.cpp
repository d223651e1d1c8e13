/*
 * Feeds argument texts to the batch parsers and checks either the exact value that comes back or
 * the exact message of the BatchArgumentError thrown. Most tests pair a table of accepted texts
 * with a table of refused ones, and the refusals go through one helper that turns an exception
 * into a string to compare. Messages are compared whole, so a change of wording in a parser has to
 * be made here too. The last test builds a request directly and checks the rules that depend on
 * several options together, such as count against unique.
 */
#include "talvenor/batch_arguments.hpp"

#include "talvenor/places.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace talvenor {
namespace {

// The result is dereferenced unchecked, so pass only letters that have a position.
int At(char letter) { return *PositionOfLetter(letter); }

// The message an argument's text is refused with, or "accepted".
template <typename Parse>
std::string Refusal(Parse parse, std::string_view text) {
  // The parsed value is dropped, so an accepted text shows up as a mismatch with the expected
  // message. An exception of another type is not caught here and fails the test.
  try {
    parse(text);
  } catch (const BatchArgumentError& error) {
    // Holds for each refusal that passes through here: what() is the argument's name, a colon and
    // a space, then the problem.
    EXPECT_EQ(std::string(error.what()), error.argument() + ": " + error.problem());
    return error.what();
  }
  return "accepted";
}

TEST(BatchArguments, WholeNumbersForCountAndSeed) {
  const struct {
    const char* text;
    std::uint64_t value;
  } accepted[] = {
      {"0", 0},
      {"42", 42},
      {"007", 7},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551000", 18446744073709551000u},
  };
  for (const auto& c : accepted) {
    EXPECT_EQ(ParseCountArgument(c.text), c.value) << c.text;
    EXPECT_EQ(ParseSeedArgument(c.text), c.value) << c.text;
  }
  // The largest accepted value ends in 5; the same digits ending in 6 are one too many. Twenty
  // nines would wrap to 7766279631452241919 in 64 bits, a plausible number, so overflow has to be
  // detected rather than read off the result.
  const char* refused[] = {"",     "-1",  "+1",    " 1",   "1 ",  "1.0", "1e3",
                           "0x10", "one", "18446744073709551616",
                           "99999999999999999999"};
  for (const char* text : refused) {
    const std::string quoted = "\"" + std::string(text) + "\"";
    EXPECT_EQ(Refusal(ParseSeedArgument, text),
              "seed: " + quoted + " is not a whole number from 0 to 18446744073709551615");
    EXPECT_EQ(Refusal(ParseCountArgument, text),
              "count: " + quoted + " is not a whole number from 0 to 18446744073709551615");
  }
}

TEST(BatchArguments, KindGenderCategoryUniqueByTheirExactNames) {
  EXPECT_EQ(ParseKindArgument("national"), IDKind::National);
  EXPECT_EQ(ParseKindArgument("resident"), IDKind::Resident);
  EXPECT_EQ(ParseKindArgument("resident-old"), IDKind::ResidentOld);
  EXPECT_EQ(ParseGenderArgument("male"), Gender::Male);
  EXPECT_EQ(ParseGenderArgument("female"), Gender::Female);
  // Here nullopt is the value of a valid word, not a sign of failure; an unknown word throws.
  EXPECT_EQ(ParseGenderArgument("any"), std::nullopt);
  EXPECT_EQ(ParseCategoryArgument("foreign"), ResidentCategory::Foreign);
  EXPECT_EQ(ParseCategoryArgument("no-household-registration"),
            ResidentCategory::NoHouseholdRegistration);
  EXPECT_EQ(ParseCategoryArgument("hong-kong-macao"), ResidentCategory::HongKongMacao);
  EXPECT_EQ(ParseCategoryArgument("mainland"), ResidentCategory::Mainland);
  EXPECT_TRUE(ParseUniqueArgument("1"));
  EXPECT_TRUE(ParseUniqueArgument("true"));
  EXPECT_FALSE(ParseUniqueArgument("0"));
  EXPECT_FALSE(ParseUniqueArgument("false"));

  const struct {
    // Returning void lets parsers with different result types share one table, as std::function
    // discards what they return.
    std::function<void(std::string_view)> parse;
    const char* text;
    const char* message;
  } refused[] = {
      {ParseKindArgument, "National",
       "kind: \"National\" is none of national, resident, resident-old"},
      {ParseKindArgument, "", "kind: \"\" is none of national, resident, resident-old"},
      {ParseGenderArgument, "other", "gender: \"other\" is none of male, female, any"},
      {ParseGenderArgument, "Any", "gender: \"Any\" is none of male, female, any"},
      {ParseCategoryArgument, "nowhere",
       "category: \"nowhere\" is none of foreign, no-household-registration, "
       "hong-kong-macao, mainland"},
      {ParseUniqueArgument, "2", "unique: \"2\" is none of 1, true, 0, false"},
      {ParseUniqueArgument, "yes", "unique: \"yes\" is none of 1, true, 0, false"},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(Refusal(c.parse, c.text), c.message);
  }
  // Any bytes make a valid UTF-8 message: control characters escaped, a
  // stray byte as U+FFFD, long text cut at a character's start.
  EXPECT_EQ(Refusal(ParseKindArgument, std::string_view("na\0\n\xFF", 5)),
            "kind: \"na\\u0000\\u000a\xEF\xBF\xBD\" is none of national, resident, "
            "resident-old");
  // 13 characters of three bytes: the 40-byte cut falls inside the
  // fourteenth character, which goes whole.
  EXPECT_EQ(Refusal(ParseKindArgument, "臺臺臺臺臺臺臺臺臺臺臺臺臺臺臺"),
            "kind: \"臺臺臺臺臺臺臺臺臺臺臺臺臺...\" is none of national, resident, "
            "resident-old");
}

TEST(BatchArguments, InvalidShareAsFractionOrPercentage) {
  const struct {
    const char* text;
    double share;
  } accepted[] = {
      {"0", 0}, {"0.1", 0.1}, {"1", 1}, {"1.0", 1}, {".5", 0.5},
      {"10%", 0.1}, {"0%", 0}, {"100%", 1}, {"12.5%", 0.125},
  };
  for (const auto& c : accepted) {
    // Compared exactly, not within a tolerance: "10%" has to give the very same double as 0.1.
    EXPECT_EQ(ParseInvalidArgument(c.text), c.share) << c.text;
  }
  // Besides values out of range, these are forms a general floating-point reader such as strtod
  // would take: "1e-1" equals 0.1 and is still refused for how it is written.
  for (const char* text : {"", "%", "1.5", "101%", "-0.1", "lots", "0.1 ", " 0.1",
                           "nan", "inf", "1e-1", "10%%", "0x1"}) {
    EXPECT_EQ(Refusal(ParseInvalidArgument, text),
              "invalid: \"" + std::string(text) +
                  "\" is not a share from 0 to 1 (such as 0.1) or from 0% to 100% "
                  "(such as 10%)");
  }
}

TEST(BatchArguments, APlaceNameMeansItsIssuedLettersALetterItself) {
  // Both spellings of the first character, 臺 and 台, lead to the same place, and a letter may be in
  // lower case. 台中 gives B alone although 台中縣 (L) starts the same way, because a retired letter is
  // not a candidate for a name.
  const struct {
    const char* text;
    std::vector<int> places;
  } accepted[] = {
      {"A", {At('A')}},
      {"y", {At('Y')}},
      {"L", {At('L')}},
      {"臺北市", {At('A')}},
      {"台北市", {At('A')}},
      {"臺中市", {At('B')}},
      {"台南市", {At('D')}},
      {"高雄市", {At('E')}},
      {"新北市", {At('F')}},
      {"台北縣", {At('F')}},
      // The start of one issued place's names.
      {"宜蘭", {At('G')}},
      {"桃園", {At('H')}},
      {"台中", {At('B')}},
  };
  for (const auto& c : accepted) {
    // The retired letters L and Y are accepted for each kind when given as letters.
    for (const IDKind kind : {IDKind::National, IDKind::Resident, IDKind::ResidentOld}) {
      EXPECT_EQ(ParsePlaceArgument(c.text, kind), c.places) << c.text;
    }
  }
  // Fixes the kind, as Refusal passes only a text and the messages for retired places speak of
  // national numbers.
  const auto national = [](std::string_view text) {
    return ParsePlaceArgument(text, IDKind::National);
  };
  // A single character that is not a letter gets the message about letters; empty or longer text
  // is looked up as a name. 台北 is refused because it begins names under two letters still issued,
  // A and F.
  const struct {
    const char* text;
    const char* message;
  } refused[] = {
      {"1", "place: \"1\" is not a region letter A-Z"},
      {"", "place: no place is named \"\"; give a letter A-Z or a place name such as 臺北市"},
      {"火星市",
       "place: no place is named \"火星市\"; give a letter A-Z or a place name such as 臺北市"},
      {"AB", "place: no place is named \"AB\"; give a letter A-Z or a place name such as 臺北市"},
      {"台北", "place: \"台北\" matches more than one place: 台北市 (A), 台北縣/新北市 (F); "
               "give the whole name or the letter"},
      {"新竹", "place: \"新竹\" matches more than one place: 新竹縣 (J), 新竹市 (O); "
               "give the whole name or the letter"},
      {"陽明山管理局",
       "place: \"陽明山管理局\" has had no new national numbers since its letter was "
       "retired; give the letter Y to generate its old ones"},
      {"台中縣",
       "place: \"台中縣\" has had no new national numbers since its letter was "
       "retired; give the letter L to generate its old ones"},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(Refusal(national, c.text), c.message);
  }
}

TEST(OpenBatch, RefusesWhatCannotBeProducedInFull) {
  BatchRequest request;
  request.count = 10'000'000;
  request.options.places = {At('A')};
  request.options.gender = Gender::Male;
  request.options.unique = true;
  // With letter and gender fixed, seven digits are free and the check digit follows from the rest:
  // 10^7 numbers. A count equal to the capacity is still accepted, and one more is refused.
  EXPECT_EQ(OpenBatch(request).Capacity(), 10'000'000u);
  request.count = 10'000'001;
  // The lambda ignores its text and holds the request by reference, so it opens the batch with the
  // fields as they stand at the call.
  EXPECT_EQ(Refusal([&](std::string_view) { OpenBatch(request); }, ""),
            "count: with unique, these options allow 10000000 distinct numbers, "
            "not 10000001");
  // Without unique, any count: numbers may repeat.
  request.options.unique = false;
  // Opening has to work without producing the numbers, or this count would never finish.
  request.count = UINT64_MAX;
  EXPECT_NO_THROW(OpenBatch(request));
  // The kind was left at its default, national, and unique is off by now, so the category is the
  // only ground for refusal.
  request.options.category = ResidentCategory::Foreign;
  EXPECT_EQ(Refusal([&](std::string_view) { OpenBatch(request); }, ""),
            "category: national numbers have no category; a category goes with kind "
            "resident or resident-old");
}

}  // namespace
}  // namespace talvenor
