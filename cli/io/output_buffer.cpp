/*
 * Output gathers in one string and reaches the descriptor through WriteAll alone. Flush sends all
 * of it, FlushWholeLines keeps back an unfinished last line, and WriteThrough flushes first so
 * that bytes keep their order. With InMemory nothing is written and the text stays.
 */
#include "output_buffer.hpp"

#include "command_error.hpp"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace talvenor::cli {

OutputBuffer::OutputBuffer(int fd, std::string name) : fd_(fd), name_(std::move(name)) {
  // Room for a full buffer plus the record that crosses the mark.
  text_.reserve(FlushBytes + (FlushBytes >> 2));
}

OutputBuffer::~OutputBuffer() {
  try {
    Flush();
  } catch (...) {
  }
}

void OutputBuffer::Flush() {
  if (fd_ == InMemory) return;
  WriteAll(text_);
  text_.clear();
}

void OutputBuffer::FlushWholeLines() {
  if (fd_ == InMemory) return;
  const std::size_t end = text_.rfind('\n');
  if (end == std::string::npos || end + 1 == text_.size()) {
    // Without a newline, an unfinished line stays until it reaches FlushBytes, then goes out as it
    // is.
    if (end != std::string::npos || text_.size() >= FlushBytes) Flush();
    return;
  }
  WriteAll(std::string_view(text_).substr(0, end + 1));
  text_.erase(0, end + 1);
}

void OutputBuffer::WriteThrough(std::string_view text) {
  if (fd_ == InMemory) {
    Append(text);
    return;
  }
  Flush();
  WriteAll(text);
}

void OutputBuffer::WriteAll(std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(fd_, text.data() + done, text.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      // Dropped before the throw, so that the destructor's Flush does not try the same bytes
      // again.
      text_.clear();
      throw OutputError(name_ + ": " + std::strerror(error));
    }
    done += static_cast<std::size_t>(wrote);
  }
}

}  // namespace talvenor::cli
