// The lane masks of the vector helpers, against a lane-by-lane reading.
#include "io/byte_words.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>

namespace talvenor::cli {
namespace {

TEST(ByteWords, LaneBitsAndFirstLaneMatchEachLane) {
  std::mt19937 random(16);
  for (int round = 0; round < 20000; ++round) {
    // Comparison results: all ones or zero in each lane, mostly sparse.
    words::Bytes16 lanes{};
    unsigned expected = 0;
    for (int lane = 0; lane < 16; ++lane) {
      if (random() % 5 == 0) {
        lanes[lane] = -1;
        expected |= 1u << lane;
      }
    }
    if (round < 16) {  // every single lane, and none
      lanes = words::Bytes16{};
      expected = 0;
      if (round < 15) {
        lanes[round] = -1;
        expected = 1u << round;
      }
    }
    ASSERT_EQ(words::LaneBits(lanes), expected) << round;
    ASSERT_EQ(words::LaneBitsOfWords(lanes), expected) << round;
    std::size_t first = 16;
    for (std::size_t lane = 0; lane < 16; ++lane) {
      if ((expected >> lane) & 1u) {
        first = lane;
        break;
      }
    }
    ASSERT_EQ(words::FirstLane(lanes), first) << round;
  }
}

TEST(ByteWords, CountOfMatchesCountingByteByByte) {
  std::mt19937 random(17);
  for (std::size_t size : {0u, 1u, 15u, 16u, 17u, 4079u, 4080u, 4096u, 70000u}) {
    std::string text(size, 'a');
    std::size_t expected = 0;
    for (char& c : text) {
      c = random() % 3 == 0 ? '\n' : static_cast<char>(random());
      expected += c == '\n' ? 1 : 0;
    }
    EXPECT_EQ(words::CountOf(text, '\n'), expected) << size;
  }
}

}  // namespace
}  // namespace talvenor::cli
