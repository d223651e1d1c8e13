/*
 * Sends the collected text to the descriptor, from Flush or at the latest from the destructor; in
 * memory mode the text just stays.
 */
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
  std::size_t done = 0;
  while (done < text_.size()) {
    const ssize_t wrote = ::write(fd_, text_.data() + done, text_.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      // Emptied before the throw, or the destructor would try the same failed write again.
      text_.clear();
      throw CommandError(std::string("standard output: ") + std::strerror(error));
    }
    done += static_cast<std::size_t>(wrote);
  }
  text_.clear();
}

}  // namespace talvenor::cli
