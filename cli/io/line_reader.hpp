// Reads a byte stream line by line through one fixed buffer: memory stays
// the same whatever the size of the input or of any one line.
#pragma once

#include "byte_source.hpp"
#include "talvenor/bytes.hpp"
#include "talvenor/internal/byte_words.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace talvenor::cli {

// The text of the line from `start` to its "\n" at `newline`, without the
// "\r" of a "\r\n" ending.
inline std::string_view LineBefore(const char* start, const char* newline) noexcept {
  const char* stop = newline > start && newline[-1] == '\r' ? newline - 1 : newline;
  return {start, static_cast<std::size_t>(stop - start)};
}

// Calls visit(text) for each line of `lines`, which ends in a newline:
// text without "\n" or "\r\n". Looks for newlines eight bytes at a time.
template <class Visit>
void ForEachLineOf(std::string_view lines, Visit&& visit) {
  const char* p = lines.data();
  const char* const end = p + lines.size();
  const char* start = p;
  const auto lineEndingAt = [&](const char* newline) {
    visit(LineBefore(start, newline));
    start = newline + 1;
  };
  for (; end - p >= 8; p += 8) {
    const std::uint64_t word = LoadLittleEndian64(p);
    for (std::uint64_t newlines = BytesEqual(word, '\n'); newlines != 0; newlines &= newlines - 1) {
      lineEndingAt(p + std::countr_zero(newlines) / 8);
    }
  }
  for (; p < end; ++p) {
    if (*p == '\n') lineEndingAt(p);
  }
}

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

  // Every whole line now in the buffer, each ending in a newline, taken
  // at once, after a refill when the buffer holds none. Empty when the next
  // line is not whole in the buffer (longer than the buffer, or the last one
  // without newline), before a byte order mark has been looked for, and at
  // the end: read on with Next then. Valid until the next call of Next or
  // TakeWholeLines; tell CountTakenLines how many lines it held, so that
  // Next numbers the lines after them. For callers that split lines in bulk
  // (ForEachLineOf).
  std::string_view TakeWholeLines() {
    if (skipByteOrderMark_) return {};
    const void* last = memrchr(buffer_.data() + begin_, '\n', end_ - begin_);
    if (last == nullptr) {
      if (end_ - begin_ == buffer_.size() || !Refill()) return {};
      last = memrchr(buffer_.data() + begin_, '\n', end_ - begin_);
      if (last == nullptr) return {};
    }
    const std::size_t stop =
        static_cast<std::size_t>(static_cast<const char*>(last) - buffer_.data()) + 1;
    const std::string_view lines(buffer_.data() + begin_, stop - begin_);
    begin_ = stop;
    return lines;
  }
  void CountTakenLines(std::uint64_t count) noexcept { lineNumber_ += count; }
  // Lines handed out so far, the taken ones counted.
  std::uint64_t LinesRead() const noexcept { return lineNumber_; }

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

}  // namespace talvenor::cli
