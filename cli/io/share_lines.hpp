// Work on the whole lines of a LineReader split between this thread and a
// second one, piece by piece, in order: the plumbing under verify's rows
// and counts.
#pragma once

#include "line_reader.hpp"
#include "progress.hpp"
#include "second_thread.hpp"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string_view>
#include <utility>

namespace talvenor::cli {

// Where the first line ending at or after `at` ends, in whole lines (the
// last byte is a newline); all of them when `at` is past the end.
inline std::size_t AfterNewlineFrom(std::string_view lines, std::size_t at) noexcept {
  return at >= lines.size() ? lines.size() : lines.find('\n', at) + 1;
}

// Hands halves of work to one task on the second thread that lasts as long
// as the relay, and that looks for each half a while before it sleeps (as
// does the caller for its end): halves come a fraction of a millisecond
// apart, and waking a sleeping thread can take a good part of that on a
// virtual machine, which would hold up every half.
class HalfRelay {
 public:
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
    handed_.store(++serial_, std::memory_order_release);
    handed_.notify_one();
  }

  // Waits until the job handed last has run; rethrows what it threw.
  void Finish() {
    AwaitChange(finished_, serial_ - 1);
    if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
  }

 private:
  // How many times a thread looks for the other's signal before it sleeps
  // (some tens of microseconds).
  static constexpr int Looks = 1 << 17;

  // Waits until `value` is no longer `old`; returns what it is then.
  static std::uint32_t AwaitChange(const std::atomic<std::uint32_t>& value,
                                   std::uint32_t old) noexcept {
    for (int look = 0; look < Looks; ++look) {
      const std::uint32_t now = value.load(std::memory_order_acquire);
      if (now != old) return now;
    }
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
};

// Works through the reader's lines on two threads. The whole lines it holds
// go a piece of at most `pieceBytes` at a time, each split in two parts at
// a newline (mostly halves; see below): theirWork(theirs, mine, before)
// works on the second part on the second thread while mineWork(mine,
// before) works on the first here; `before` counts the lines before the
// piece, and each returns how many lines it had. Once the second part is
// done, and before anything after it, theirsDone() runs here. A line not
// whole in the buffer goes to single(line) on its own. The reader reads on
// meanwhile: lines it took stay valid across the next take.
template <class Single, class MineWork, class TheirWork, class TheirsDone>
void ShareLines(LineReader& reader, Line& line, Progress& progress, std::uint64_t& count,
                std::uint64_t bytesBefore, std::size_t pieceBytes, Single&& single,
                MineWork&& mineWork, TheirWork&& theirWork, TheirsDone&& theirsDone) {
  // Below this half of a piece is not worth handing over.
  constexpr std::size_t HalfWorthSharing = 64 * 1024;
  constexpr std::size_t ReadingSharePercent = 35;
  SecondThread second;
  HalfRelay relay(second);
  std::uint64_t theirLines = 0;
  bool theirsRunning = false;
  const auto finishTheirs = [&] {
    if (!theirsRunning) return;
    theirsRunning = false;
    relay.Finish();
    theirsDone();
    reader.CountTakenLines(theirLines);
    count += theirLines;
  };
  for (;;) {
    const std::string_view lines = reader.TakeWholeLines();
    if (lines.empty()) {
      finishTheirs();
      if (!reader.Next(line)) break;
      single(line);
      progress.Tick(++count, bytesBefore + reader.BytesRead());
      continue;
    }
    for (std::string_view rest = lines; !rest.empty();) {
      const std::string_view piece = rest.substr(0, AfterNewlineFrom(rest, pieceBytes));
      rest.remove_prefix(piece.size());
      std::string_view mine = piece;
      std::string_view theirs;
      if (piece.size() >= 2 * HalfWorthSharing) {
        // After the last piece of what it took, this thread reads the next
        // buffer while the second thread works on its half, so it keeps
        // less of that piece: a share measured best on the benchmarks'
        // corpus, for rows and for counts.
        const std::size_t myBytes =
            rest.empty() ? piece.size() * ReadingSharePercent / 100 : piece.size() / 2;
        mine = piece.substr(0, AfterNewlineFrom(piece, myBytes));
        theirs = piece.substr(mine.size());
      }
      finishTheirs();
      const std::uint64_t before = reader.LinesRead();
      if (!theirs.empty()) {
        relay.Hand([&theirWork, &theirLines, theirs, mine, before] {
          theirLines = theirWork(theirs, mine, before);
        });
        theirsRunning = true;
      }
      const std::uint64_t myLines = mineWork(mine, before);
      reader.CountTakenLines(myLines);
      count += myLines;
    }
    progress.TickBlock(count, bytesBefore + reader.BytesRead());
  }
}


}  // namespace talvenor::cli
