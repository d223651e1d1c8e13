#include "talvenor/id_batch.hpp"

#include "id_batch_reference.hpp"
#include "talvenor/id_check.hpp"
#include "talvenor/id_generate.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <span>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace talvenor {
namespace {

std::string Text(const std::array<char, IDLength>& number) {
  return std::string(number.data(), number.size());
}

std::vector<std::string> Draw(const BatchOptions& options, int count) {
  IDBatch batch(options);
  std::vector<std::string> numbers;
  for (int i = 0; i < count; ++i) numbers.push_back(Text(batch.Next()));
  return numbers;
}

TEST(IDBatch, SameOptionsAndSeedGiveTheSameNumbers) {
  for (const bool unique : {false, true}) {
    BatchOptions options;
    options.seed = 2026;
    options.unique = unique;
    const auto first = Draw(options, 200);
    EXPECT_EQ(Draw(options, 200), first);
    options.seed = 2027;
    EXPECT_NE(Draw(options, 200), first);
  }
}

TEST(IDBatch, FixedSeedGivesFixedNumbers) {
  // The sequence is part of the contract across platforms: a change in the
  // generator or the decoding shows here. With one place and one second
  // character the index is the body: SplitMix64 from seed 1, drawn below
  // 10^7 (worked out apart from this library), then the check digit.
  BatchOptions plain;
  plain.seed = 1;
  plain.places = {0};
  plain.gender = Gender::Male;
  EXPECT_EQ(Draw(plain, 3),
            (std::vector<std::string>{"A156656155", "A174578172",
                                      "A197100270"}));
  // The unique walk: four keys drawn from the same generator, the Feistel
  // network over 1,000 x 10,000 indices, the same decoding (worked out
  // apart from this library too).
  BatchOptions unique = plain;
  unique.unique = true;
  EXPECT_EQ(Draw(unique, 3),
            (std::vector<std::string>{"A166391456", "A176549606",
                                      "A122371143"}));
}

TEST(IDBatch, NextManyAndStepsGiveWhatNextGives) {
  // Blocks of any size, after single calls and between them, and stretches
  // read at any step, all follow Next()'s sequence; a plain batch's draws
  // too. 70 crosses Next()'s own stretch of 64.
  for (const bool unique : {false, true}) {
    SCOPED_TRACE(unique ? "unique" : "plain");
    BatchOptions options;
    options.seed = 31;
    options.unique = unique;
    const auto expected = Draw(options, 400);
    IDBatch batch(options);
    std::vector<std::string> got;
    std::array<std::array<char, IDLength>, 150> block;
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{70},
                                   std::size_t{150}, std::size_t{3}}) {
      got.push_back(Text(batch.Next()));
      batch.NextMany(std::span(block.data(), size));
      for (std::size_t i = 0; i < size; ++i) got.push_back(Text(block[i]));
    }
    while (got.size() < expected.size()) got.push_back(Text(batch.Next()));
    EXPECT_EQ(got, expected);
    if (unique) {
      batch.UniqueNumbersAt(123, std::span(block.data(), 50));
      for (std::size_t i = 0; i < 50; ++i) {
        EXPECT_EQ(Text(block[i]), expected[123 + i]) << i;
      }
    }
  }
}

TEST(IDBatch, UniqueWalkWritesValidDistinctNumbersWhateverItsShape) {
  // The walk's columns take three, four and five digits in spaces of 10^6,
  // 4.4 x 10^8 and 1.04 x 10^9 numbers; a number is written from its row's
  // characters and its column's digits. Stretches at the start, in the
  // middle and at the very end of each walk.
  BatchOptions small;
  small.kind = IDKind::Resident;
  small.places = {0};
  small.gender = Gender::Male;
  small.category = ResidentCategory::Mainland;
  BatchOptions national;
  BatchOptions everyOld;
  everyOld.kind = IDKind::ResidentOld;
  for (int place = 0; place < RegionCount; ++place) everyOld.places.push_back(place);
  for (BatchOptions options : {small, national, everyOld}) {
    options.unique = true;
    options.seed = 5;
    const IDBatch batch(options);
    const std::uint64_t capacity = batch.Capacity();
    SCOPED_TRACE(capacity);
    std::set<std::string> seen;
    for (const std::uint64_t step : {std::uint64_t{0}, capacity / 3, capacity - 613}) {
      std::vector<std::array<char, IDLength>> numbers(613);
      batch.UniqueNumbersAt(step, numbers);
      for (const auto& number : numbers) {
        ASSERT_TRUE(CheckID(Text(number)).valid()) << Text(number);
        ASSERT_TRUE(seen.insert(Text(number)).second) << Text(number);
      }
    }
  }
}

TEST(IDBatch, UniqueWalkFollowsItsPlainReadingForRandomOptions) {
  // Random options and seeds: the walk from the batch's tables, a stretch
  // at a time, gives the plain reading's numbers step by step, and leaves
  // the bytes between numbers alone. Stretches start anywhere, just before
  // the end of a row of the index, or run to the walk's end; they are
  // longer than the batch's own stretch of 1024 steps.
  std::mt19937_64 random(20261216);
  const auto below = [&](std::uint64_t n) {
    return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(random);
  };
  constexpr IDKind Kinds[] = {IDKind::National, IDKind::Resident, IDKind::ResidentOld};
  constexpr std::size_t Strides[] = {IDLength, IDLength + 1, IDLength + 9};
  std::set<std::uint64_t> columnsSeen;
  // Whether a half of the index was above 2^16 (its offsets then take
  // whole words), and whether both were at most that.
  std::set<bool> wideSeen;
  for (int trial = 0; trial < 300; ++trial) {
    BatchOptions options;
    options.kind = Kinds[below(3)];
    switch (below(4)) {
      case 0: break;  // every letter still issued
      case 1:
        for (int place = 0; place < RegionCount; ++place) options.places.push_back(place);
        break;
      default:
        for (std::uint64_t n = 1 + below(4); n > 0; --n) {
          options.places.push_back(static_cast<int>(below(RegionCount)));
        }
    }
    if (const auto gender = below(3); gender < 2) {
      options.gender = gender == 0 ? Gender::Male : Gender::Female;
    }
    if (options.kind != IDKind::National && below(2) == 0) {
      options.category = AllCategories[below(AllCategories.size())];
    }
    options.seed = random();
    options.unique = true;
    const IDBatch batch(options);
    const reference::UniqueWalk walk(options);
    ASSERT_EQ(batch.Capacity(), walk.Capacity());
    columnsSeen.insert(walk.Columns());
    wideSeen.insert(std::max(walk.Columns(), walk.Capacity() / walk.Columns()) > 65536);

    const std::size_t count = 1 + below(2500);
    std::uint64_t step = below(walk.Capacity() - count + 1);
    if (trial % 3 == 1) {
      const std::uint64_t rowEnd = (1 + step / walk.Columns()) * walk.Columns();
      step = std::min(rowEnd - std::min<std::uint64_t>(rowEnd, below(count)),
                      walk.Capacity() - count);
    } else if (trial % 3 == 2) {
      step = walk.Capacity() - count;
    }
    const std::size_t stride = Strides[below(3)];
    SCOPED_TRACE(testing::Message() << "seed " << options.seed << ", capacity "
                                    << walk.Capacity() << ", step " << step << ", count "
                                    << count << ", stride " << stride);
    std::string text(count * stride, '#');
    batch.UniqueNumbersAt(step, count, text.data(), stride);
    for (std::size_t i = 0; i < count; ++i) {
      ASSERT_EQ(text.substr(i * stride, IDLength), Text(walk.At(step + i))) << i;
      ASSERT_EQ(text.substr(i * stride + IDLength, stride - IDLength),
                std::string(stride - IDLength, '#'))
          << i;
    }
    if (trial % 20 == 0) {
      const auto drawn = Draw(options, 100);
      for (std::size_t i = 0; i < drawn.size(); ++i) {
        ASSERT_EQ(drawn[i], Text(walk.At(i))) << i;
      }
    }
  }
  // Columns of three, four and five digits all came up.
  EXPECT_EQ(columnsSeen, (std::set<std::uint64_t>{1'000, 10'000, 100'000}));
  EXPECT_EQ(wideSeen, (std::set<bool>{false, true}));
}

TEST(IDBatch, UniqueNumbersGoStraightIntoText) {
  BatchOptions options;
  options.unique = true;
  options.seed = 8;
  const IDBatch batch(options);
  std::vector<std::array<char, IDLength>> numbers(300);
  batch.UniqueNumbersAt(1000, numbers);
  // Rows of "id\n" and the byte after the last left alone.
  std::string text(300 * (IDLength + 1) + 1, '\n');
  batch.UniqueNumbersAt(1000, 300, text.data(), IDLength + 1);
  std::string expected;
  for (const auto& number : numbers) expected += Text(number) + "\n";
  EXPECT_EQ(text, expected + "\n");
}

TEST(IDBatch, NextManyAsksNoMoreThanAUniqueBatchHolds) {
  BatchOptions options;
  options.kind = IDKind::Resident;
  options.places = {0};
  options.gender = Gender::Male;
  options.category = ResidentCategory::Mainland;  // one third digit: 10^6
  options.unique = true;
  IDBatch batch(options);
  std::vector<std::array<char, IDLength>> numbers(999'999);
  batch.NextMany(numbers);
  std::array<std::array<char, IDLength>, 2> two{};
  EXPECT_THROW(batch.NextMany(two), std::out_of_range);
  EXPECT_EQ(two[0][0], '\0');  // nothing written
  batch.NextMany(std::span(two.data(), 1));
  EXPECT_THROW(batch.Next(), std::out_of_range);
}

struct SmallSpace {
  const char* name;
  IDKind kind;
  char letter;
  std::optional<Gender> gender;
  std::optional<ResidentCategory> category;
  std::uint64_t capacity;
};

TEST(IDBatch, UniqueWalksEveryNumberOfASmallSpaceOnce) {
  // The permutation's halves: 1,000 x 1,000 (equal), 2,000 x 1,000 and
  // 7,000 x 1,000 (unequal sizes, swapped each round).
  const SmallSpace spaces[] = {
      {"one third digit", IDKind::Resident, 'H', Gender::Female,
       ResidentCategory::Mainland, 1'000'000},
      {"both genders", IDKind::Resident, 'K', std::nullopt,
       ResidentCategory::HongKongMacao, 2'000'000},
      {"seven third digits", IDKind::Resident, 'Z', Gender::Male,
       ResidentCategory::Foreign, 7'000'000},
  };
  for (const SmallSpace& space : spaces) {
    SCOPED_TRACE(space.name);
    BatchOptions options;
    options.kind = space.kind;
    options.places = {PositionOfLetter(space.letter).value_or(-1)};
    options.gender = space.gender;
    options.category = space.category;
    options.unique = true;
    options.seed = 99;
    IDBatch batch(options);
    ASSERT_EQ(batch.Capacity(), space.capacity);
    // Numbers of the space differ in the second character and the body.
    std::vector<bool> seen(2 * 10'000'000);
    std::string previous;
    std::uint64_t inOrder = 0;
    for (std::uint64_t i = 0; i < batch.Capacity(); ++i) {
      const std::string number = Text(batch.Next());
      ASSERT_EQ(number[0], space.letter) << number;
      const IDCheck check = CheckID(number);
      ASSERT_TRUE(check.valid()) << number;
      ASSERT_EQ(check.category, space.category) << number;
      const auto slot = static_cast<std::size_t>(
          (number[1] == '9' ? 10'000'000 : 0) + std::stoi(number.substr(2, 7)));
      ASSERT_FALSE(seen[slot]) << number;
      seen[slot] = true;
      if (number > previous) ++inOrder;
      previous = number;
    }
    // A permutation, not a count upwards.
    EXPECT_LT(inOrder, batch.Capacity() * 6 / 10);
    EXPECT_THROW(batch.Next(), std::out_of_range);
  }
}

TEST(IDBatch, UniqueWalkLandsConsecutiveNumbersApart) {
  // How far each number lies from the one before (modulo the space) should
  // be spread evenly, as for random draws: a weak permutation (a round
  // function too simple, too few rounds) keeps them in a few steps.
  BatchOptions options;
  options.kind = IDKind::Resident;
  options.places = {PositionOfLetter('H').value_or(-1)};
  options.gender = Gender::Female;
  options.category = ResidentCategory::Mainland;
  options.unique = true;
  options.seed = 7;
  IDBatch batch(options);
  constexpr int Space = 1'000'000, Buckets = 100;
  std::vector<double> counts(Buckets);
  int previous = std::stoi(Text(batch.Next()).substr(3, 6));
  for (int i = 1; i < Space; ++i) {
    const int serial = std::stoi(Text(batch.Next()).substr(3, 6));
    counts[static_cast<std::size_t>((serial - previous + Space) % Space / (Space / Buckets))] += 1;
    previous = serial;
  }
  double chiSquare = 0;
  const double expected = (Space - 1) / double{Buckets};
  for (const double count : counts) {
    chiSquare += (count - expected) * (count - expected) / expected;
  }
  // 99 degrees of freedom: above 200 by chance about once in 10^8.
  EXPECT_LT(chiSquare, 200.0);
}

TEST(IDBatch, CapacityCountsEveryNumberTheOptionsAllow) {
  BatchOptions national;
  // Every letter still issued (22), both genders, seven free digits.
  EXPECT_EQ(IDBatch(national).Capacity(), 22u * 2u * 10'000'000u);
  national.places = {0, 1, 0};  // a place given twice counts once
  national.gender = Gender::Male;
  EXPECT_EQ(IDBatch(national).Capacity(), 2u * 10'000'000u);

  BatchOptions resident;
  resident.kind = IDKind::Resident;
  resident.places = {0};
  resident.category = ResidentCategory::Foreign;  // third digits 0-6
  EXPECT_EQ(IDBatch(resident).Capacity(), 2u * 7u * 1'000'000u);

  BatchOptions old;
  old.kind = IDKind::ResidentOld;
  old.places = {0};
  EXPECT_EQ(IDBatch(old).Capacity(), 4u * 10'000'000u);  // A, B, C, D
  old.category = ResidentCategory::Foreign;              // C, D
  old.gender = Gender::Female;                           // D
  EXPECT_EQ(IDBatch(old).Capacity(), 10'000'000u);
}

TEST(IDBatch, RefusesOptionsThatAllowNoNumber) {
  BatchOptions badPlace;
  badPlace.places = {26};
  EXPECT_THROW(IDBatch{badPlace}, std::invalid_argument);
  badPlace.places = {-1};
  EXPECT_THROW(IDBatch{badPlace}, std::invalid_argument);
  BatchOptions nationalWithCategory;
  nationalWithCategory.category = ResidentCategory::Foreign;
  EXPECT_THROW(IDBatch{nationalWithCategory}, std::invalid_argument);
}

TEST(IDBatch, PlacesDefaultToTheLettersStillIssued) {
  for (const bool unique : {false, true}) {
    for (const IDKind kind :
         {IDKind::National, IDKind::Resident, IDKind::ResidentOld}) {
      BatchOptions options;
      options.kind = kind;
      options.unique = unique;
      options.seed = 5;
      std::set<char> letters;
      for (const auto& number : Draw(options, 5000)) letters.insert(number[0]);
      // 22 letters, none of L, R, S and Y, all reached in 5000 draws.
      EXPECT_EQ(letters.size(), 22u) << KindName(kind);
      for (const char retired : {'L', 'R', 'S', 'Y'}) {
        EXPECT_EQ(letters.count(retired), 0u) << retired;
      }
    }
  }
}

struct KindCase {
  IDKind kind;
  std::optional<Gender> gender;
  std::optional<ResidentCategory> category;
};

TEST(IDBatch, EveryNumberChecksAsTheKindGenderAndCategoryAsked) {
  const KindCase cases[] = {
      {IDKind::National, {}, {}},
      {IDKind::National, Gender::Female, {}},
      {IDKind::Resident, {}, {}},
      {IDKind::Resident, Gender::Male, ResidentCategory::Foreign},
      {IDKind::Resident, Gender::Female,
       ResidentCategory::NoHouseholdRegistration},
      {IDKind::Resident, {}, ResidentCategory::HongKongMacao},
      {IDKind::Resident, Gender::Male, ResidentCategory::Mainland},
      {IDKind::ResidentOld, {}, {}},
      {IDKind::ResidentOld, Gender::Female, ResidentCategory::Foreign},
      {IDKind::ResidentOld, Gender::Male, ResidentCategory::Mainland},
  };
  for (const auto& c : cases) {
    for (const bool unique : {false, true}) {
      BatchOptions options;
      options.kind = c.kind;
      options.gender = c.gender;
      options.category = c.category;
      options.unique = unique;
      options.seed = 11;
      std::set<Gender> genders;
      for (const auto& number : Draw(options, 2000)) {
        SCOPED_TRACE(number);
        const IDCheck check = CheckID(number);
        ASSERT_TRUE(check.valid());
        EXPECT_EQ(check.kind, c.kind);
        ASSERT_TRUE(check.gender.has_value());
        genders.insert(*check.gender);
        if (c.gender) {
          EXPECT_EQ(check.gender, c.gender);
        }
        if (c.kind == IDKind::Resident && c.category) {
          EXPECT_EQ(check.category, c.category);
        }
        if (c.kind == IDKind::ResidentOld && c.category) {
          const bool foreign = number[1] == 'C' || number[1] == 'D';
          EXPECT_EQ(foreign, c.category == ResidentCategory::Foreign);
        }
      }
      EXPECT_EQ(genders.size(), c.gender ? 1u : 2u);
    }
  }
}

}  // namespace
}  // namespace talvenor
