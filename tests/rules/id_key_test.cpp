#include "talvenor/id_key.hpp"

#include "talvenor/id_batch.hpp"
#include "talvenor/places.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace talvenor {
namespace {

std::string Text(const std::array<char, IDLength>& id) {
  return std::string(id.data(), id.size());
}

// Byte-wise comparison, as memcmp and the "C" collation order text.
int CompareBytes(const std::string& a, const std::string& b) {
  const int order = std::memcmp(a.data(), b.data(), std::min(a.size(), b.size()));
  return order != 0 ? order : (a.size() < b.size() ? -1 : a.size() > b.size());
}

TEST(IDKeyTest, ValidNumbersOfEveryKindRoundTripInUpperCase) {
  const struct {
    const char* input;
    const char* canonical;
  } cases[] = {
      {"A123456789", "A123456789"},  // national
      {"a123456789", "A123456789"},  // lower case is upper-cased
      {"F912345678", "F912345678"},  // resident, new form
      {"AC01234567", "AC01234567"},  // resident, old form
      {"ac01234567", "AC01234567"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    ASSERT_TRUE(CheckID(c.canonical).valid());
    const auto key = IDKeyOf(c.input);
    ASSERT_TRUE(key.has_value());
    EXPECT_LT(*key, IDKeyLimit);
    EXPECT_EQ(Text(SpellIDKey(*key)), c.canonical);
    const auto back = IDOfKey(*key);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(Text(*back), c.canonical);
  }
}

TEST(IDKeyTest, AnythingButAValidNumberHasNoKey) {
  for (const char* input : {"", "A12345678", "A123456788", "A1234X6789",
                            "A523456789", "1123456789", " A123456789",
                            "A123456789 ", "Ａ123456789", "A12345678９"}) {
    SCOPED_TRACE(input);
    EXPECT_FALSE(IDKeyOf(input).has_value());
  }
}

TEST(IDKeyTest, KeysThatNoValidNumberHasAreRefused) {
  const IDKey valid = *IDKeyOf("A123456789");
  for (const IDKey key : {valid - 1, valid + 1, IDKeyLimit, IDKeyLimit + valid,
                          std::numeric_limits<IDKey>::max(),
                          PackIDKey("A023456789")}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(IDOfKey(key).has_value());
  }
}

// Every first letter with every second character and the smallest and
// largest bodies: the packing alone, valid or not, keeps the bytes' order
// and comes back unchanged, up to the largest key.
TEST(IDKeyTest, PackingKeepsByteOrderAtEveryCornerOfTheForm) {
  std::vector<std::string> texts;
  for (char first = 'A'; first <= 'Z'; ++first) {
    for (const char second : std::string_view("0123456789ABCD")) {
      for (const char* body : {"00000000", "00000001", "99999998", "99999999"}) {
        texts.push_back(std::string{first, second} + body);
      }
    }
  }
  std::shuffle(texts.begin(), texts.end(), std::mt19937_64(5));
  std::sort(texts.begin(), texts.end(),
            [](const auto& a, const auto& b) { return CompareBytes(a, b) < 0; });
  for (std::size_t at = 0; at < texts.size(); ++at) {
    SCOPED_TRACE(texts[at]);
    const IDKey key = PackIDKey(texts[at]);
    EXPECT_LT(key, IDKeyLimit);
    EXPECT_EQ(Text(SpellIDKey(key)), texts[at]);
    if (at > 0) {
      EXPECT_LT(PackIDKey(texts[at - 1]), key);
    }
  }
  EXPECT_EQ(PackIDKey("ZD99999999"), IDKeyLimit - 1);
  EXPECT_EQ(PackIDKey("A000000000"), 0u);
}

// Random valid numbers of every kind, letter, gender and category: sorted
// by their texts' bytes, their keys rise exactly where the texts do.
TEST(IDKeyTest, KeysOrderRandomNumbersAsTheirTextsBytes) {
  std::vector<std::string> texts;
  std::uint64_t seed = 1;
  for (const IDKind kind :
       {IDKind::National, IDKind::Resident, IDKind::ResidentOld}) {
    BatchOptions options;
    options.kind = kind;
    options.places.resize(RegionCount);
    std::iota(options.places.begin(), options.places.end(), 0);
    options.seed = seed++;
    IDBatch batch(options);
    for (int n = 0; n < 100'000; ++n) texts.push_back(Text(batch.Next()));
  }
  // Some equal texts, so that equal keys are tested too.
  texts.insert(texts.end(), texts.begin(), texts.begin() + 1000);

  std::vector<std::pair<std::string, IDKey>> keyed;
  for (const auto& text : texts) {
    const auto key = IDKeyOf(text);
    ASSERT_TRUE(key.has_value()) << text;
    keyed.emplace_back(text, *key);
  }
  std::shuffle(keyed.begin(), keyed.end(), std::mt19937_64(7));
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    return CompareBytes(a.first, b.first) < 0;
  });
  for (std::size_t at = 1; at < keyed.size(); ++at) {
    const auto& [before, beforeKey] = keyed[at - 1];
    const auto& [text, key] = keyed[at];
    const int order = CompareBytes(before, text);
    ASSERT_EQ(order < 0, beforeKey < key) << before << " " << text;
    ASSERT_EQ(order == 0, beforeKey == key) << before << " " << text;
  }
  for (const auto& [text, key] : keyed) {
    const auto back = IDOfKey(key);
    ASSERT_TRUE(back.has_value()) << text;
    ASSERT_EQ(Text(*back), text);
  }
}

// Every number of a letter lies in its range, and the range's ends are
// valid numbers of that letter: the lowest possible second character with
// seven 0s, the highest with seven 9s.
TEST(IDKeyTest, LetterRangesHoldEveryNumberOfTheLetter) {
  const struct {
    char letter;
    const char* first;
    const char* last;
  } ends[] = {
      {'A', "A100000001", "AD99999993"},
      {'Z', "Z100000002", "ZD99999994"},
  };
  for (const auto& end : ends) {
    const auto range = IDKeyRangeOfLetter(end.letter);
    ASSERT_TRUE(range.has_value()) << end.letter;
    EXPECT_EQ(Text(SpellIDKey(range->first)), end.first);
    EXPECT_EQ(Text(SpellIDKey(range->last)), end.last);
  }
  for (const char outside : {'@', '[', 'a', '1', '\0'}) {
    EXPECT_FALSE(IDKeyRangeOfLetter(outside).has_value()) << int{outside};
  }
  std::uint64_t seed = 11;
  for (const IDKind kind : {IDKind::National, IDKind::Resident, IDKind::ResidentOld}) {
    BatchOptions options;
    options.kind = kind;
    options.places.resize(RegionCount);
    std::iota(options.places.begin(), options.places.end(), 0);
    options.seed = seed++;
    IDBatch batch(options);
    for (int n = 0; n < 20'000; ++n) {
      const std::string text = Text(batch.Next());
      const auto range = IDKeyRangeOfLetter(text[0]);
      ASSERT_TRUE(range.has_value()) << text;
      const IDKey key = *IDKeyOf(text);
      ASSERT_LE(range->first, key) << text;
      ASSERT_LE(key, range->last) << text;
      ASSERT_TRUE(IDOfKey(range->first) && IDOfKey(range->last));
      ASSERT_EQ(SpellIDKey(range->first)[0], text[0]);
      ASSERT_EQ(SpellIDKey(range->last)[0], text[0]);
      // Nothing of the next letter comes before this letter's last.
      if (text[0] < 'Z') {
        ASSERT_LT(range->last, IDKeyRangeOfLetter(static_cast<char>(text[0] + 1))->first);
      }
    }
  }
}

}  // namespace
}  // namespace talvenor
