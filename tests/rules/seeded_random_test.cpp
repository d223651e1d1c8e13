#include "talvenor/seeded_random.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace talvenor {
namespace {

TEST(SeededRandom, GivesSplitMix64sPublishedStream) {
  // The first outputs of SplitMix64 for seed 1234567 as its authors'
  // reference implementation prints them; a change of the stream would
  // change every reproducible batch.
  SeededRandom random(1234567);
  const std::array<std::uint64_t, 5> expected = {
      6457827717110365317u, 3203168211198807973u, 9817491932198370423u,
      4593380528125082431u, 16408922859458223821u};
  for (const std::uint64_t value : expected) EXPECT_EQ(random.Next(), value);
  EXPECT_EQ(SeededRandom(0).Next(), 0xE220A8397B1DCDAFu);
}

TEST(SeededRandom, BelowIsFixedForASeed) {
  SeededRandom small(42);
  for (const std::uint64_t value : {7, 1, 2, 3, 0, 8, 2, 8, 3, 6}) {
    EXPECT_EQ(small.Below(10), value);
  }
  SeededRandom large(42);
  for (const std::uint64_t value :
       {741564883u, 159910393u, 278601132u, 344190718u, 38030168u}) {
    EXPECT_EQ(large.Below(1'000'000'007), value);
  }
}

TEST(SeededRandom, BelowStaysInRangeAndReachesEveryValue) {
  SeededRandom random(7);
  EXPECT_EQ(random.Below(1), 0u);
  std::array<int, 7> counts{};
  for (int draw = 0; draw < 7000; ++draw) {
    const std::uint64_t value = random.Below(counts.size());
    ASSERT_LT(value, counts.size());
    ++counts[value];
  }
  // Each of 7 values about 1000 times; far outside 800-1200 means a bias.
  for (const int count : counts) {
    EXPECT_GT(count, 800);
    EXPECT_LT(count, 1200);
  }
  // The largest bound: the rejection threshold is then the largest.
  const std::uint64_t huge = (std::uint64_t{1} << 63) + 1;
  for (int draw = 0; draw < 100; ++draw) EXPECT_LT(random.Below(huge), huge);
}

}  // namespace
}  // namespace talvenor
