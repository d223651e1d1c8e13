// Scratch memory for a whole column at once: uninitialised (every element
// is written before it is read) and, on Linux, backed by 2 MiB pages where
// the kernel has them, so a column of a million texts costs a handful of
// page faults instead of thousands.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace talvenor::python {

template <typename T>
class HugeBuffer {
  static_assert(std::is_trivially_default_constructible_v<T> &&
                std::is_trivially_destructible_v<T>);

 public:
  HugeBuffer() = default;
  explicit HugeBuffer(std::size_t count) : count_(count) {
    if (count == 0) return;
    constexpr std::size_t page = std::size_t{2} << 20;
    const std::size_t bytes = count * sizeof(T);
    if (bytes < page) {
      data_.reset(static_cast<T*>(std::malloc(bytes)));
    } else {
      const std::size_t rounded = (bytes + page - 1) / page * page;
      data_.reset(static_cast<T*>(std::aligned_alloc(page, rounded)));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
      // Only advice: without huge pages the memory is simply ordinary.
      if (data_) madvise(data_.get(), rounded, MADV_HUGEPAGE);
#endif
    }
    if (!data_) throw std::bad_alloc();
  }

  std::size_t size() const noexcept { return count_; }
  T& operator[](std::size_t i) noexcept { return data_.get()[i]; }
  const T& operator[](std::size_t i) const noexcept { return data_.get()[i]; }

 private:
  struct Free {
    void operator()(T* data) const noexcept { std::free(data); }
  };
  std::unique_ptr<T, Free> data_;
  std::size_t count_ = 0;
};

}  // namespace talvenor::python
