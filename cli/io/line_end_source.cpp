#include "line_end_source.hpp"

#include "byte_words.hpp"

#include <algorithm>
#include <cstring>

namespace talvenor::cli {

std::size_t LineEndSource::Read(char* buffer, std::size_t capacity) {
  // Bytes of a read through the own buffer first.
  if (begin_ < end_ || capacity < 2) {
    while (begin_ == end_) {
      if (!Fill()) return 0;
    }
    const std::size_t size = std::min(capacity, end_ - begin_);
    std::memcpy(buffer, bytes_.data() + begin_, size);
    begin_ += size;
    return size;
  }
  // Else in place, without a copy: a held CR first, then what the source
  // gives.
  for (;;) {
    std::size_t size = 0;
    if (heldCarriageReturn_) buffer[size++] = '\r';
    const std::size_t got = source_.Read(buffer + size, capacity - size);
    if (got == 0) {
      // A CR at the very end ends the last line.
      if (size > 0) buffer[0] = '\n';
      heldCarriageReturn_ = false;
      return size;
    }
    size += got;
    size = TurnLoneCarriageReturns(buffer, size);
    if (size > 0) return size;
  }
}

std::size_t LineEndSource::TurnLoneCarriageReturns(char* bytes, std::size_t size) {
  heldCarriageReturn_ = bytes[size - 1] == '\r';
  if (heldCarriageReturn_) --size;
  // Every CR left has its next byte here (or is followed by the held one).
  for (std::size_t at = 0; at < size; ++at) {
    at += words::LoneCarriageReturn(bytes + at, size - at, size - at);
    if (at < size) bytes[at] = '\n';
  }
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
  size = TurnLoneCarriageReturns(bytes_.data(), size);
  end_ = size;
  return true;
}

}  // namespace talvenor::cli
