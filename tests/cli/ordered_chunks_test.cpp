#include "io/ordered_chunks.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

namespace talvenor::cli {
namespace {

struct Slab {
  std::uint64_t chunk = ~std::uint64_t{0};
  std::thread::id filledBy;
};

TEST(FillAndWriteInOrder, WritesEveryChunkOnceInOrderFromAnUntouchedSlab) {
  // Fills of uneven length on both threads: each chunk is written once, in
  // order, from a slab that still holds it (no later fill took its slab
  // before it was written), whatever the ring's size and the count.
  for (const std::size_t ringSize : {1u, 2u, 3u, 8u}) {
    for (const std::uint64_t chunks : {0u, 1u, 2u, 7u, 8u, 9u, 500u}) {
      SCOPED_TRACE(testing::Message() << ringSize << " slabs, " << chunks << " chunks");
      std::vector<Slab> slabs(ringSize);
      std::vector<std::atomic<int>> fills(chunks);
      std::vector<std::uint64_t> order;
      FillAndWriteInOrder(
          chunks, std::span(slabs),
          [&](std::uint64_t chunk, Slab& slab) {
            thread_local std::minstd_rand random(
                static_cast<unsigned>(std::hash<std::thread::id>{}(std::this_thread::get_id())));
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 50));
            slab.chunk = chunk;
            ++fills[chunk];
          },
          [&](std::uint64_t chunk, const Slab& slab) {
            ASSERT_EQ(slab.chunk, chunk);
            order.push_back(chunk);
          });
      ASSERT_EQ(order.size(), chunks);
      for (std::uint64_t chunk = 0; chunk < chunks; ++chunk) {
        EXPECT_EQ(order[chunk], chunk);
        EXPECT_EQ(fills[chunk].load(), 1) << chunk;
      }
    }
  }
}

TEST(FillAndWriteInOrder, FillsOnBothThreads) {
  std::vector<Slab> slabs(8);
  std::vector<std::thread::id> fillers;
  FillAndWriteInOrder(
      std::uint64_t{200}, std::span(slabs),
      [](std::uint64_t chunk, Slab& slab) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        slab.chunk = chunk;
        slab.filledBy = std::this_thread::get_id();
      },
      [&](std::uint64_t, const Slab& slab) { fillers.push_back(slab.filledBy); });
  std::size_t here = 0;
  for (const auto id : fillers) here += id == std::this_thread::get_id() ? 1 : 0;
  EXPECT_GT(here, 0u);
  EXPECT_LT(here, fillers.size());
}

TEST(FillAndWriteInOrder, AWriteErrorStopsTheSecondThreadAndComesOut) {
  // The error is thrown from the calling thread while the second one may
  // be filling or waiting for a free slab: both end, and nothing is
  // written after the error.
  for (const std::uint64_t failAt : {0u, 1u, 5u, 40u}) {
    std::vector<Slab> slabs(4);
    std::uint64_t written = 0;
    EXPECT_THROW(FillAndWriteInOrder(
                     std::uint64_t{1000}, std::span(slabs),
                     [](std::uint64_t chunk, Slab& slab) { slab.chunk = chunk; },
                     [&](std::uint64_t chunk, const Slab&) {
                       if (chunk == failAt) throw std::runtime_error("disk full");
                       ++written;
                     }),
                 std::runtime_error);
    EXPECT_EQ(written, failAt);
  }
}

}  // namespace
}  // namespace talvenor::cli
