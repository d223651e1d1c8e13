// Chunks of output worked out on two threads and written in order: both
// threads take the next chunk to fill as they come free, into a ring of
// slabs, and the calling thread writes each slab out as soon as it is its
// turn. Neither thread waits for the other at a fixed point: when the other
// core is busy (another program, a slow chunk), the calling thread fills
// more chunks itself, and waits only when the ring is full or the chunk it
// must write next is still being filled there.
#pragma once

#include "second_thread.hpp"

#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

namespace talvenor::cli {

// fill(chunk, slab) may run on either thread and must not throw;
// write(chunk, slab) runs on the calling thread, in chunk order, and may
// throw (the second thread is stopped first). Chunk c goes to slab c mod
// slabs.size(), so each slab comes to fill already laid out as it was
// left.
template <typename Slab, typename Fill, typename Write>
void FillAndWriteInOrder(std::uint64_t chunks, std::span<Slab> slabs, Fill fill, Write write) {
  const std::uint64_t ringSize = slabs.size();
  if (chunks == 0) return;
  if (chunks == 1 || ringSize < 2 || !SecondThreadWanted()) {
    for (std::uint64_t chunk = 0; chunk < chunks; ++chunk) {
      Slab& slab = slabs[chunk % ringSize];
      fill(chunk, slab);
      write(chunk, slab);
    }
    return;
  }

  // The next chunk to take; how many have been written (so slabs of chunks
  // below written + ringSize are free); per slab, 1 + the chunk it holds
  // filled. Each changes only upwards.
  std::atomic<std::uint64_t> taken{0};
  std::atomic<std::uint64_t> written{0};
  std::vector<std::atomic<std::uint64_t>> filled(ringSize);
  std::atomic<bool> stopping{false};

  // The next chunk, when one is left whose slab is free.
  const auto take = [&](std::uint64_t writtenNow, std::uint64_t& chunk) {
    chunk = taken.load(std::memory_order_relaxed);
    while (chunk < chunks && chunk < writtenNow + ringSize) {
      if (taken.compare_exchange_weak(chunk, chunk + 1, std::memory_order_relaxed)) return true;
    }
    return false;
  };
  const auto fillOne = [&](std::uint64_t chunk) {
    fill(chunk, slabs[chunk % ringSize]);
    auto& mark = filled[chunk % ringSize];
    mark.store(chunk + 1, std::memory_order_release);
    mark.notify_one();
  };

  SecondThread second;
  second.Start([&] {
    for (;;) {
      const std::uint64_t writtenNow = written.load(std::memory_order_acquire);
      if (stopping.load(std::memory_order_relaxed)) return;
      std::uint64_t chunk;
      if (take(writtenNow, chunk)) {
        fillOne(chunk);
      } else if (taken.load(std::memory_order_relaxed) >= chunks) {
        return;
      } else {
        // The ring is full: wait for the calling thread to write one out.
        written.wait(writtenNow, std::memory_order_acquire);
      }
    }
  });
  // Stops the second thread, on the way out or on a write error.
  struct Stopper {
    std::atomic<bool>& stopping;
    std::atomic<std::uint64_t>& written;
    SecondThread& second;
    ~Stopper() {
      // Seen by the second thread with any value of written it loads
      // after this; the change of written ends a wait on it.
      stopping.store(true, std::memory_order_relaxed);
      written.store(~std::uint64_t{0}, std::memory_order_release);
      written.notify_one();
      try {
        second.Wait();
      } catch (...) {
      }
    }
  } stopper{stopping, written, second};

  for (std::uint64_t next = 0; next < chunks;) {
    auto& mark = filled[next % ringSize];
    const std::uint64_t state = mark.load(std::memory_order_acquire);
    if (state == next + 1) {
      write(next, slabs[next % ringSize]);
      ++next;
      written.store(next, std::memory_order_release);
      written.notify_one();
      continue;
    }
    std::uint64_t chunk;
    if (take(next, chunk)) {
      fillOne(chunk);
    } else {
      // The second thread is filling the chunk to write next.
      mark.wait(state, std::memory_order_acquire);
    }
  }
}

}  // namespace talvenor::cli
