// One task on a second thread, fed a piece of work at a time by the caller,
// who works on its own piece meanwhile and waits for the second one before
// it writes anything after it: the two-thread plumbing under verify's rows
// and counts, each keeping its output in order, where the pieces come one
// after another from a reader. (generate's chunks, which either thread can
// fill from their index alone, go through the ring of ordered_chunks.hpp
// instead: both threads take the next as they come free, which measured a
// fifth faster than handing halves over.)
#pragma once

#include "second_thread.hpp"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace talvenor::cli {

// Hands halves of work to one task on the second thread that lasts as long
// as the relay. Each side waits for the other with the atomic's own wait,
// which sleeps after a short spin of the library's: a longer spin of our
// own won little on a quiet machine (a few per cent on some commands, a
// loss on others) and lost badly whenever the other core was busy.
class HalfRelay {
 public:
  using Clock = std::chrono::steady_clock;
  // When the job handed last was handed over, when the caller came to
  // Finish it, and when it ended on the second thread: for a caller that
  // sizes the halves by who waited (AdaptiveShare).
  struct Times {
    Clock::time_point handed;
    Clock::time_point arrived;
    Clock::time_point ended;
  };

  explicit HalfRelay(SecondThread& second) : second_(second) {}
  ~HalfRelay() { Stop(); }
  HalfRelay(const HalfRelay&) = delete;
  HalfRelay& operator=(const HalfRelay&) = delete;

  // Runs `job` on the second thread; call Finish before the next Hand.
  void Hand(std::function<void()> job) {
    if (!serving_) {
      second_.Start([this] { Serve(); });
      serving_ = true;
    }
    job_ = std::move(job);
    times_.handed = Clock::now();
    handed_.store(++serial_, std::memory_order_release);
    handed_.notify_one();
  }

  // Waits until the job handed last has run; rethrows what it threw.
  void Finish() {
    times_.arrived = Clock::now();
    AwaitChange(finished_, serial_ - 1);
    times_.ended = ended_;
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  }

  // The times of the job finished last.
  const Times& LastTimes() const noexcept { return times_; }

 private:
  // Waits until `value` is no longer `old`; returns what it is then.
  static std::uint32_t AwaitChange(const std::atomic<std::uint32_t>& value,
                                   std::uint32_t old) noexcept {
    for (;;) {
      value.wait(old, std::memory_order_acquire);
      const std::uint32_t now = value.load(std::memory_order_acquire);
      if (now != old) return now;
    }
  }

  // The second thread's task: each job handed over, until Stop.
  void Serve() {
    std::uint32_t seen = 0;
    for (;;) {
      seen = AwaitChange(handed_, seen);
      if (stopping_.load(std::memory_order_relaxed)) return;
      try {
        job_();
      } catch (...) {
        failure_ = std::current_exception();
      }
      ended_ = Clock::now();
      finished_.store(seen, std::memory_order_release);
      finished_.notify_one();
    }
  }

  // Ends the task, after the job it runs, if any.
  void Stop() noexcept {
    if (!serving_) return;
    stopping_.store(true, std::memory_order_relaxed);
    handed_.store(++serial_, std::memory_order_release);
    handed_.notify_one();
    try {
      second_.Wait();
    } catch (...) {
    }
    serving_ = false;
  }

  SecondThread& second_;
  bool serving_ = false;
  std::uint32_t serial_ = 0;  // jobs handed over, and the stop
  std::atomic<std::uint32_t> handed_{0};
  std::atomic<std::uint32_t> finished_{0};
  std::atomic<bool> stopping_{false};
  // Written before handed_ changes, read after it has (and failure_ the
  // other way round, with finished_).
  std::function<void()> job_;
  std::exception_ptr failure_;
  Clock::time_point ended_;
  Times times_;  // the caller's own
};

}  // namespace talvenor::cli
