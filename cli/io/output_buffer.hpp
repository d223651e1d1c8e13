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

  // `name` names the output in a write error.
  explicit OutputBuffer(int fd = 1, std::string name = "standard output");
  ~OutputBuffer();  // flushes, ignoring errors; call Flush() to see them
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // The pending text, for functions that append to a std::string.
  std::string& Text() noexcept { return text_; }
  void Append(std::string_view text) { text_.append(text); }
  void Append(char c) { text_.push_back(c); }

  // Writes out once enough has gathered (up to the last line's end, so
  // that what is out is whole lines), or at once when line buffered; call
  // after each record.
  void Commit() {
    if (fd_ == InMemory) return;
    if (lineBuffered_ && !text_.empty()) {
      Flush();
    } else if (text_.size() >= FlushBytes) {
      FlushWholeLines();
    }
  }
  // Each record written as it is done (a terminal, --line-buffered).
  void SetLineBuffered(bool on) noexcept { lineBuffered_ = on; }
  bool LineBuffered() const noexcept { return lineBuffered_; }
  // Writes the pending text up to the end of its last line; keeps the rest.
  void FlushWholeLines();
  // Drops the pending text (after FlushWholeLines, when a signal ends the
  // command).
  void Discard() noexcept { text_.clear(); }
  // Writes everything (to no file for InMemory: it stays); throws
  // CommandError on a write error.
  void Flush();
  // Writes what is pending, then `text` as it stands, without copying it
  // (for InMemory, appends it).
  void WriteThrough(std::string_view text);

 private:
  void WriteAll(std::string_view text);

  int fd_;
  std::string name_;
  bool lineBuffered_ = false;
  std::string text_;
};

}  // namespace talvenor::cli
