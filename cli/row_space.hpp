// Rows put together in place: a buffer that grows without the zero-filling
// of std::string::resize, handed on to the output a block at a time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace talvenor::cli {

class RowSpace {
 public:
  // At least `bytes` of room at the end, which the caller fills from the
  // returned pointer on and keeps up to some point with Keep.
  char* Room(std::size_t bytes) {
    if (capacity_ - size_ < bytes) Reserve(size_ + bytes);
    return data_.get() + size_;
  }
  void Keep(const char* end) noexcept { size_ = static_cast<std::size_t>(end - data_.get()); }

  std::string_view View() const noexcept { return {data_.get(), size_}; }
  std::size_t Size() const noexcept { return size_; }
  void Clear() noexcept { size_ = 0; }

 private:
  void Reserve(std::size_t bytes) {
    constexpr std::size_t LeastBytes = 256 * 1024;
    const std::size_t capacity = std::max({bytes, 2 * capacity_, LeastBytes});
    std::unique_ptr<char[]> data(new char[capacity]);  // not zero-filled
    if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace talvenor::cli
