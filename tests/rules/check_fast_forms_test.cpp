// Every fast form of the rules held to the plain ones: CheckID's tables and
// word tricks to PlainCheckID, and the numbers that generation, the batch's
// walk and the labelled invalid rows write to CheckDigit and PlainCheckID.
#include "talvenor/batch_rows.hpp"
#include "talvenor/check_digit.hpp"
#include "talvenor/id_batch.hpp"
#include "talvenor/id_check.hpp"
#include "talvenor/id_generate.hpp"
#include "talvenor/internal/check_tables.hpp"
#include "talvenor/internal/plain_check.hpp"
#include "talvenor/places.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace talvenor {
namespace {

// An ASSERT that fails leaves only this helper, so the calling loop goes on to its next text; the
// text is streamed into each message because nothing else names it. The reason and position are
// compared first, then all that was read from the text.
void ExpectSame(const std::string& text) {
  const IDCheck plain = PlainCheckID(text);
  const IDCheck fast = CheckID(text);
  ASSERT_EQ(fast.reason, plain.reason) << text;
  ASSERT_EQ(fast.position, plain.position) << text;
  ASSERT_EQ(fast.kind, plain.kind) << text;
  ASSERT_EQ(fast.gender, plain.gender) << text;
  ASSERT_EQ(fast.place, plain.place) << text;
  ASSERT_EQ(fast.category, plain.category) << text;
  ASSERT_EQ(fast.notes, plain.notes) << text;
  // CheckTenAsciiIndex gets a bare pointer and no length, so it is called only once the text is
  // known to be ten ASCII bytes. The cast matters where char is signed: 0xC3 would be negative
  // there and pass as below 0x80.
  const bool tenAscii = text.size() == static_cast<std::size_t>(IDLength) &&
                       std::all_of(text.begin(), text.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (tenAscii) {
    ASSERT_EQ(CheckTenAsciiIndex(text.data()), CheckResultIndex(text)) << text;
  }
}

// The last character of a generated number is its check digit by the plain
// rule, and the plain check finds the kind and gender asked for.
void ExpectPlainlyValid(std::string_view number, IDKind kind, std::optional<Gender> gender) {
  // Must come first: back() on an empty view is undefined, and the message alone would not show
  // why the digit differs.
  ASSERT_EQ(number.size(), static_cast<std::size_t>(IDLength)) << number;
  // CheckDigit gives an empty optional for a body it refuses, which equals no digit, so a
  // malformed body fails here too.
  ASSERT_EQ(CheckDigit(number.substr(0, IDLength - 1)), number.back() - '0') << number;
  const IDCheck plain = PlainCheckID(number);
  ASSERT_TRUE(plain.valid()) << number;
  ASSERT_EQ(plain.kind, kind) << number;
  // No gender asked for means either is right.
  if (gender) {
    ASSERT_EQ(plain.gender, gender) << number;
  }
}

TEST(CheckIDAgainstPlainRules, EveryFirstAndSecondCharacterWithEveryCheckDigit) {
  for (int first = 0; first < 0x80; ++first) {
    for (int second = 0; second < 0x80; ++second) {
      for (char check = '0'; check <= '9'; ++check) {
        // Only the first two characters vary over the fixed body 7654321, giving 128 x 128 x 10 =
        // 163,840 texts, all ASCII, so each also goes through CheckTenAsciiIndex.
        std::string text = "A87654321" + std::string(1, check);
        text[0] = static_cast<char>(first);
        text[1] = static_cast<char>(second);
        ExpectSame(text);
      }
    }
  }
}

TEST(CheckIDAgainstPlainRules, RandomTextsOfAnyBytesAndLength) {
  // A new seed each run widens what is covered over time; the trace prints it, so a failing run
  // can be repeated.
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Pieces that numbers, their neighbours and broken UTF-8 are made of.
  const std::string pieces[] = {"A", "z", "1", "8", "C", "0", " ", "-", "\xC3\xA9", "中",
                                "\xF0\x9F\x98\x80", "\x80", "\xC3", "\xFF", "\xE4\xB8"};
  for (int round = 0; round < 200'000; ++round) {
    std::string text;
    // From 0 to 13 pieces of one to four bytes each, so the empty text comes up and lengths pass
    // well beyond ten.
    const int count = static_cast<int>(random() % 14);
    for (int at = 0; at < count; ++at) text += pieces[random() % std::size(pieces)];
    ExpectSame(text);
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
      // A draw of 6 comes through here once and 7 twice, so about three texts in four stay
      // unspoiled.
      text[random() % text.size()] = static_cast<char>(random() % 0x80);
    }
    ExpectSame(text);
  }
}

TEST(GenerationAgainstPlainRules, EveryPlaceAndSecondCharacterWithRandomBodies) {
  std::mt19937 random(7);
  for (int place = 0; place < RegionCount; ++place) {
    for (const char second : std::string_view("1289ABCD")) {
      // Dereferenced unchecked, so every character in the list above must name a kind.
      const KindAndGender named = *KindNamedBy(second);
      for (int draw = 0; draw < 200; ++draw) {
        // Seven digits, 0 to 9,999,999: with the letter, second character and check digit they
        // make ten.
        const auto body = static_cast<std::uint32_t>(random() % 10'000'000);
        const auto number = ComposeNumber(place, second, body);
        ExpectPlainlyValid(std::string_view(number.data(), number.size()), named.kind,
                           named.gender);
      }
    }
    for (const Gender gender : AllGenders) {
      ExpectPlainlyValid(ComposeID(place, gender, static_cast<int>(random() % 10'000'000)),
                         IDKind::National, gender);
    }
  }
}

TEST(GenerationAgainstPlainRules, BatchesPlainAndUniqueOfEveryKind) {
  for (const IDKind kind : AllKinds) {
    for (const bool unique : {false, true}) {
      for (const std::optional<Gender> gender :
           {std::optional<Gender>(), std::optional(Gender::Female)}) {
        BatchOptions options;
        options.kind = kind;
        options.gender = gender;
        options.unique = unique;
        options.seed = 2024;
        IDBatch batch(options);
        // Far below the smallest space here, 22 letters x 1 second character x 10,000,000 bodies,
        // so a unique batch never runs out and throws.
        for (int draw = 0; draw < 20'000; ++draw) {
          const auto number = batch.Next();
          ExpectPlainlyValid(std::string_view(number.data(), number.size()), kind, gender);
        }
        if (unique) {
          // A stretch of the walk written straight into text, as bulk
          // writers take it.
          std::string text(IDLength * 5'000, '\0');
          // Steps are counted from the walk's start, not from where Next() stands, so these 5,000
          // were drawn above already. A stride of IDLength leaves no gap between numbers.
          batch.UniqueNumbersAt(1'000, 5'000, text.data(), IDLength);
          for (std::size_t at = 0; at < text.size(); at += IDLength) {
            ExpectPlainlyValid(std::string_view(text).substr(at, IDLength), kind, gender);
          }
        }
      }
    }
  }
}

TEST(GenerationAgainstPlainRules, LabelledInvalidRowsFailForTheirLabel) {
  for (const IDKind kind : AllKinds) {
    BatchRequest request;
    request.count = 30'000;
    request.options.kind = kind;
    request.options.seed = 99;
    request.invalidShare = 0.6;
    BatchRows rows(request);
    while (const auto row = rows.Next()) {
      // Valid rows are held to their reason as well, so a wrong label fails either way.
      ASSERT_EQ(PlainCheckID(row->text).reason, row->reason) << row->text;
    }
  }
}

}  // namespace
}  // namespace talvenor
