// The reading thread's share moves towards the thread that waited, and no
// further than its bounds however long the wait.
#include "io/adaptive_share.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace talvenor::cli {
namespace {

using namespace std::chrono_literals;
using Clock = AdaptiveShare::Clock;

TEST(AdaptiveShare, MovesTowardsTheThreadThatWaitedWithinItsBounds) {
  const Clock::time_point handed{};
  AdaptiveShare share(0.4);
  // This thread waited 10 ms of a 20 ms piece: it takes more, by a quarter
  // of that half.
  share.Update(handed, handed + 10ms, handed + 20ms);
  EXPECT_NEAR(share.Share(), 0.4 + 0.5 / 4, 1e-9);
  // The other thread waited as long: back where it was.
  share.Update(handed, handed + 20ms, handed + 10ms);
  EXPECT_NEAR(share.Share(), 0.4, 1e-9);
  // Neither waited: it stays.
  share.Update(handed, handed + 20ms, handed + 20ms);
  EXPECT_NEAR(share.Share(), 0.4, 1e-9);
  // Long one-sided waits stop at the bounds.
  for (int piece = 0; piece < 100; ++piece) share.Update(handed, handed + 1ms, handed + 1s);
  EXPECT_NEAR(share.Share(), 0.9, 1e-9);
  for (int piece = 0; piece < 100; ++piece) share.Update(handed, handed + 1s, handed + 1ms);
  EXPECT_NEAR(share.Share(), 0.1, 1e-9);
}

}  // namespace
}  // namespace talvenor::cli
