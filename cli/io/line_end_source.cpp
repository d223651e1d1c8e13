#include "line_end_source.hpp"

#include "byte_words.hpp"

#include <algorithm>
#include <cstring>

namespace talvenor::cli {

std::size_t LineEndSource::Read(char* buffer, std::size_t capacity) {
  while (begin_ == end_) {
    if (!Fill()) return 0;
  }
  const std::size_t size = std::min(capacity, end_ - begin_);
  std::memcpy(buffer, bytes_.data() + begin_, size);
  begin_ += size;
  return size;
}

bool LineEndSource::Fill() {
  std::size_t size = 0;
  if (heldCarriageReturn_) bytes_[size++] = '\r';
  const std::size_t got = source_.Read(bytes_.data() + size, bytes_.size() - size);
  begin_ = 0;
  if (got == 0) {
    // A CR at the very end ends the last line.
    if (size > 0) bytes_[0] = '\n';
    heldCarriageReturn_ = false;
    end_ = size;
    return size > 0;
  }
  size += got;
  heldCarriageReturn_ = bytes_[size - 1] == '\r';
  if (heldCarriageReturn_) --size;
  // Every CR left has its next byte here (or is followed by the held one).
  for (std::size_t at = 0; at < size; ++at) {
    at += words::LoneCarriageReturn(bytes_.data() + at, size - at, size - at);
    if (at < size) bytes_[at] = '\n';
  }
  end_ = size;
  return true;
}

}  // namespace talvenor::cli
