// Reads a byte stream line by line through one fixed buffer: memory stays
// the same whatever the size of the input or of any one line.
#pragma once

#include "byte_source.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace talvenor::cli {

struct Line {
  // The line without its ending ("\n" or "\r\n"); for a truncated line only
  // its first bytes. Valid until the next call of Next.
  std::string_view text;
  // 1-based.
  std::uint64_t number = 0;
  // Length of the whole line in bytes, without its ending.
  std::uint64_t length = 0;
  // The line was longer than the buffer: `text` holds only its start.
  bool truncated = false;
  // How the line ended: "\r\n", "\n", "\r" (a last line ending in CR), or
  // nothing (a last line without newline).
  bool endedInCarriageReturn = false;
  bool endedInNewline = false;
};

class LineReader {
 public:
  static constexpr std::size_t DefaultBufferBytes = std::size_t{1} << 20;
  // What is kept of a line longer than the buffer.
  static constexpr std::size_t DefaultKeptBytes = 1024;

  explicit LineReader(ByteSource& source,
                      std::size_t bufferBytes = DefaultBufferBytes,
                      std::size_t keptBytes = DefaultKeptBytes);

  // Drop a UTF-8 byte order mark (EF BB BF) at the very start of the input,
  // as editors on some systems write one. Off unless asked for.
  void SkipByteOrderMark() noexcept { skipByteOrderMark_ = true; }

  // The next line; false at the end of the input. An empty input has no
  // lines; a last line without newline is a line.
  bool Next(Line& line) {
    // Inline for the usual case: the whole line is in the buffer.
    if (!skipByteOrderMark_) {
      const char* base = buffer_.data();
      const void* newline = std::memchr(base + begin_, '\n', end_ - begin_);
      if (newline != nullptr) {
        TakeLineEndingAt(line, static_cast<const char*>(newline) - base);
        return true;
      }
    }
    return NextAfterRefill(line);
  }

  // Bytes consumed from the source so far.
  std::uint64_t BytesRead() const noexcept { return bytesRead_; }

 private:
  // Hands out the unread bytes up to the newline at `at` (without it and
  // without a carriage return before it) as the next line.
  void TakeLineEndingAt(Line& line, std::size_t at) noexcept {
    const char* base = buffer_.data();
    std::size_t stop = at;
    line.endedInCarriageReturn = stop > begin_ && base[stop - 1] == '\r';
    if (line.endedInCarriageReturn) --stop;
    line.text = std::string_view(base + begin_, stop - begin_);
    line.length = line.text.size();
    line.truncated = false;
    line.endedInNewline = true;
    line.number = ++lineNumber_;
    begin_ = at + 1;
  }
  // Next, when the buffer holds no whole line (or a byte order mark may
  // come first).
  bool NextAfterRefill(Line& line);
  // Reads more after the unread bytes; false at the end of the input.
  bool Refill();
  // Goes on through a line too long for the buffer, keeping its start.
  void SkipOverlongLine(Line& line);

  ByteSource& source_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // first unread byte
  std::size_t end_ = 0;    // end of the bytes read
  bool atEnd_ = false;
  bool skipByteOrderMark_ = false;
  std::uint64_t lineNumber_ = 0;
  std::uint64_t bytesRead_ = 0;
  std::size_t keptBytes_;
  std::string kept_;  // the start of an over-long line
};

// The longest start of `text` of at most `bytes` bytes that does not cut a
// UTF-8 sequence in two.
std::string_view CutAtCharacter(std::string_view text, std::size_t bytes) noexcept;

}  // namespace talvenor::cli
