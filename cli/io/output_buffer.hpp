// Standard output through one large buffer, written with write(2) when it
// fills: per-line output costs an append, not a system call.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace talvenor::cli {

class OutputBuffer {
 public:
  // Few system calls, and a buffer small enough to stay in the
  // processor's cache while rows are put together in it.
  static constexpr std::size_t FlushBytes = std::size_t{256} << 10;

  // Text gathered for another buffer: Commit never writes it out.
  static constexpr int InMemory = -1;

  explicit OutputBuffer(int fd = 1);
  ~OutputBuffer();  // flushes, ignoring errors; call Flush() to see them
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // The pending text, for functions that append to a std::string.
  std::string& Text() noexcept { return text_; }
  void Append(std::string_view text) { text_.append(text); }
  void Append(char c) { text_.push_back(c); }

  // Writes out once enough has gathered; call after each record.
  void Commit() {
    if (text_.size() >= FlushBytes && fd_ != InMemory) Flush();
  }
  // Writes everything (to no file for InMemory: it stays); throws
  // CommandError on a write error.
  void Flush();
  // Writes what is pending, then `text` as it stands, without copying it
  // (for InMemory, appends it).
  void WriteThrough(std::string_view text);

 private:
  void WriteAll(std::string_view text);

  int fd_;
  std::string text_;
};

}  // namespace talvenor::cli
