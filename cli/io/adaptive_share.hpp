// How much of each piece of work the reading thread keeps for itself when it
// splits the piece with a second thread, set again after every piece from
// when each thread came to the end of it. The two cores need not be equally
// fast: another program, or a virtual machine's host, may hold one back for
// a while, and a share fixed in advance then keeps the other waiting.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace talvenor::cli {

class AdaptiveShare {
 public:
  using Clock = std::chrono::steady_clock;

  // `start`: the share (0 to 1) that suits equally fast cores.
  explicit AdaptiveShare(double start) noexcept : share_(start) {}

  double Share() const noexcept { return share_; }
  // This thread's bytes of a piece of `bytes`.
  std::size_t Of(std::size_t bytes) const noexcept {
    return static_cast<std::size_t>(static_cast<double>(bytes) * share_);
  }

  // A piece was handed over at `handed`; this thread came to wait for the
  // other at `arrived`, and the other had finished at `theirsDone`. The
  // share moves by half the part of the piece's time that one thread spent
  // waiting, halved again so that one odd piece does not swing it.
  void Update(Clock::time_point handed, Clock::time_point arrived,
              Clock::time_point theirsDone) noexcept {
    const double cycle =
        std::chrono::duration<double>(std::max(arrived, theirsDone) - handed).count();
    if (cycle <= 0) return;
    // Positive when this thread waited: the other had too much.
    const double lag = std::chrono::duration<double>(theirsDone - arrived).count() / cycle;
    share_ = std::clamp(share_ + lag / 4, Lowest, Highest);
  }

 private:
  static constexpr double Lowest = 0.1;
  static constexpr double Highest = 0.9;
  double share_;
};

}  // namespace talvenor::cli
