#include "output_buffer.hpp"

#include "command_error.hpp"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace talvenor::cli {

OutputBuffer::OutputBuffer(int fd) : fd_(fd) {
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
      text_.clear();
      throw OutputError(std::string("standard output: ") + std::strerror(error));
    }
    done += static_cast<std::size_t>(wrote);
  }
}

}  // namespace talvenor::cli
