// Bulk work cut into numbered chunks: each chunk is filled into one of a
// few slots by whichever of the two threads is free, and the caller drains
// the slots in chunk order. When one core runs slower than the other (a
// busy machine), the faster one takes more chunks instead of waiting.
#pragma once

#include "second_thread.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace talvenor::cli {

// Fills chunks 0 to chunks - 1 and drains them in order. fill(chunk, slot)
// runs on either thread and may touch only that slot's data; it must not
// throw. drain(chunk, slot) runs on the caller's thread; what it throws
// stops the work and is rethrown. `slots` is at least 2.
void FillAndDrainInOrder(SecondThread& second, std::uint64_t chunks, std::size_t slots,
                         const std::function<void(std::uint64_t, std::size_t)>& fill,
                         const std::function<void(std::uint64_t, std::size_t)>& drain);

}  // namespace talvenor::cli
