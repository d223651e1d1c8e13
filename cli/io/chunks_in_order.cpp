#include "chunks_in_order.hpp"

#include <atomic>
#include <vector>

namespace talvenor::cli {

void FillAndDrainInOrder(SecondThread& second, std::uint64_t chunks, std::size_t slots,
                         const std::function<void(std::uint64_t, std::size_t)>& fill,
                         const std::function<void(std::uint64_t, std::size_t)>& drain) {
  // The next chunk to take, and how many have been drained: a chunk's slot
  // is free once the chunk `slots` before it has been drained.
  std::atomic<std::uint64_t> next{0};
  std::atomic<std::uint64_t> drained{0};
  std::atomic<bool> stopping{false};
  // For each slot, 1 + the chunk filled into it last (0: none yet).
  std::vector<std::atomic<std::uint64_t>> filled(slots);

  const auto fillInto = [&](std::uint64_t chunk) {
    const std::size_t slot = static_cast<std::size_t>(chunk % slots);
    fill(chunk, slot);
    // Release: the slot's data before the mark that it is there.
    filled[slot].store(chunk + 1, std::memory_order_release);
    filled[slot].notify_one();
  };

  second.Start([&] {
    for (;;) {
      const std::uint64_t chunk = next.fetch_add(1, std::memory_order_relaxed);
      if (chunk >= chunks) return;
      for (std::uint64_t done = drained.load(std::memory_order_acquire); done + slots <= chunk;
           done = drained.load(std::memory_order_acquire)) {
        drained.wait(done, std::memory_order_acquire);
      }
      if (stopping.load(std::memory_order_acquire)) return;
      fillInto(chunk);
    }
  });

  std::uint64_t toDrain = 0;
  // Drains the next chunk, waiting until it has been filled.
  const auto drainNext = [&] {
    const std::size_t slot = static_cast<std::size_t>(toDrain % slots);
    for (std::uint64_t mark = filled[slot].load(std::memory_order_acquire); mark != toDrain + 1;
         mark = filled[slot].load(std::memory_order_acquire)) {
      filled[slot].wait(mark, std::memory_order_acquire);
    }
    drain(toDrain, slot);
    // Release: done with the slot's data before it may be filled again.
    drained.store(++toDrain, std::memory_order_release);
    drained.notify_one();
  };
  const auto isFilled = [&](std::uint64_t chunk) {
    return filled[static_cast<std::size_t>(chunk % slots)].load(std::memory_order_acquire) ==
           chunk + 1;
  };

  try {
    while (toDrain < chunks) {
      while (toDrain < chunks && isFilled(toDrain)) drainNext();
      if (toDrain == chunks) break;
      const std::uint64_t chunk = next.fetch_add(1, std::memory_order_relaxed);
      if (chunk >= chunks) {
        drainNext();
        continue;
      }
      // Chunks before this one were taken earlier, and each is filled or
      // being filled: draining them frees this one's slot.
      while (toDrain + slots <= chunk) drainNext();
      fillInto(chunk);
    }
  } catch (...) {
    // Let the second thread past any wait for a slot, and stop it there.
    stopping.store(true, std::memory_order_release);
    drained.store(chunks + slots, std::memory_order_release);
    drained.notify_all();
    second.Wait();
    throw;
  }
  second.Wait();
}

}  // namespace talvenor::cli
