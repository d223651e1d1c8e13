// Zeroed memory for a whole column at once, on Linux in 2 MiB pages where
// the kernel has them, so that a column of a million items costs a handful
// of page faults instead of thousands. Fresh pages from the kernel are
// zero already: nothing writes the zeros again. The pages are faulted in
// when the buffer is made (see FaultIn).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace talvenor::python {

#if defined(__linux__) && defined(MADV_HUGEPAGE)
inline constexpr std::size_t HugePageBytes = std::size_t{2} << 20;

// The pages of `bytes` from `start`, a mapping of `mapped` bytes (whole
// huge pages, on a huge page's boundary), faulted in now: in huge pages
// while they come quickly, else in 4 KiB pages.
void FaultIn(void* start, std::size_t bytes, std::size_t mapped) noexcept;
#endif

template <typename T>
class HugeBuffer {
  static_assert(std::is_trivially_default_constructible_v<T> &&
                std::is_trivially_destructible_v<T>);

 public:
  HugeBuffer() = default;
  explicit HugeBuffer(std::size_t count) : count_(count) {
    if (count == 0) return;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const std::size_t bytes = count * sizeof(T);
    if (bytes >= HugePageBytes) {
      // Mapped with a huge page to spare, then cut to whole huge pages:
      // a huge page must start at a multiple of its size.
      mapped_ = (bytes + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
      void* const mapping = mmap(nullptr, mapped_ + HugePageBytes, PROT_READ | PROT_WRITE,
                                 MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (mapping == MAP_FAILED) throw std::bad_alloc();
      const auto start = reinterpret_cast<std::uintptr_t>(mapping);
      const std::uintptr_t aligned = (start + HugePageBytes - 1) / HugePageBytes * HugePageBytes;
      if (aligned != start) munmap(mapping, aligned - start);
      munmap(reinterpret_cast<void*>(aligned + mapped_), start + HugePageBytes - aligned);
      data_ = reinterpret_cast<T*>(aligned);
      FaultIn(data_, bytes, mapped_);
      return;
    }
#endif
    data_ = static_cast<T*>(std::calloc(count, sizeof(T)));
    if (data_ == nullptr) throw std::bad_alloc();
  }
  HugeBuffer(HugeBuffer&& other) noexcept
      : data_(other.data_), count_(other.count_), mapped_(other.mapped_) {
    other.data_ = nullptr;
    other.count_ = other.mapped_ = 0;
  }
  HugeBuffer& operator=(HugeBuffer other) noexcept {
    std::swap(data_, other.data_);
    std::swap(count_, other.count_);
    std::swap(mapped_, other.mapped_);
    return *this;
  }
  ~HugeBuffer() {
#if defined(__linux__)
    if (mapped_ != 0) {
      munmap(data_, mapped_);
      return;
    }
#endif
    std::free(data_);
  }

  std::size_t size() const noexcept { return count_; }
  T& operator[](std::size_t i) noexcept { return data_[i]; }
  const T& operator[](std::size_t i) const noexcept { return data_[i]; }

 private:
  T* data_ = nullptr;
  std::size_t count_ = 0;
  // The bytes mapped for the buffer alone; 0 when it came from calloc.
  std::size_t mapped_ = 0;
};

}  // namespace talvenor::python
