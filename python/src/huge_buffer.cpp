#include "huge_buffer.hpp"

#if defined(__linux__) && defined(MADV_HUGEPAGE)

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <ctime>

namespace talvenor::python {

namespace {

// A huge page the machine has in hand is zeroed in about 0.2 ms, and 512
// small pages in about 0.7 ms; one that takes longer than this the
// machine had to fetch first, as a virtual machine's host does for memory
// its guest once handed back (free page reporting hands back only whole
// huge pages, so small pages seldom need it). Then the next huge pages
// most likely need it too: 2.3 ms each, measured.
constexpr std::int64_t SlowHugePageNs = 1'000'000;
// How long buffers take small pages after a slow huge page: long enough
// for the rest of one bulk check's columns, which are made one after the
// other.
constexpr std::chrono::milliseconds SlowSpell{100};

using Clock = std::chrono::steady_clock;
// When the last slow huge page came, as a count of Clock's ticks; 0 for never.
std::atomic<Clock::rep> slowAt{0};

std::int64_t ThreadNanoseconds() noexcept {
  // The faulting thread's processor time: no other program's turn counts.
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

bool RecentlySlow() noexcept {
  const Clock::rep at = slowAt.load(std::memory_order_relaxed);
  return at != 0 && Clock::now() - Clock::time_point(Clock::duration(at)) < SlowSpell;
}

}  // namespace

void FaultIn(void* start, std::size_t bytes, std::size_t mapped) noexcept {
  char* const at = static_cast<char*>(start);
  std::size_t done = 0;
  if (!RecentlySlow()) {
    // Only advice: without huge pages the memory is simply ordinary.
    madvise(at, mapped, MADV_HUGEPAGE);
    while (done < bytes) {
      const std::size_t size = std::min(HugePageBytes, bytes - done);
      const std::int64_t before = ThreadNanoseconds();
      // A kernel older than 5.14 has no MADV_POPULATE_WRITE: the pages
      // then come as they are first written.
      if (madvise(at + done, size, MADV_POPULATE_WRITE) != 0) return;
      done += size;
      if (ThreadNanoseconds() - before > SlowHugePageNs) {
        slowAt.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
        break;
      }
    }
  }
  if (done < bytes) {
    madvise(at + done, mapped - done, MADV_NOHUGEPAGE);
    madvise(at + done, bytes - done, MADV_POPULATE_WRITE);
  }
}

}  // namespace talvenor::python

#endif
