/*
 * Handles what the inline Next cannot: lines that reach past the buffered bytes, a last line
 * without newline and a byte order mark. Unread bytes lie from begin_ to end_; Refill moves them
 * to the front, so offsets and views into the buffer do not outlive it. A line that fills the
 * whole buffer goes to SkipOverlongLine, which keeps its start and counts the rest.
 */
#include "line_reader.hpp"

#include <algorithm>
#include <cstring>

namespace talvenor::cli {

// The shortest over-long line fills the buffer and may end in CR, so keeping at most the size less
// two leaves the kept text shorter than the line. With bufferBytes 1 the buffer gets 4 bytes and
// at most 2 are kept.
LineReader::LineReader(ByteSource& source, std::size_t bufferBytes,
                       std::size_t keptBytes)
    : source_(source),
      buffer_(bufferBytes < 4 ? 4 : bufferBytes),
      keptBytes_(keptBytes < buffer_.size() - 2 ? keptBytes : buffer_.size() - 2) {
  kept_.reserve(keptBytes_);
}

bool LineReader::Refill() {
  if (atEnd_) return false;
  if (begin_ > 0) {
    // The unread bytes move to the front.
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  // A read into no room could return 0 and pass for the end.
  if (end_ == buffer_.size()) return true;  // full: the caller decides
  const std::size_t got =
      source_.Read(buffer_.data() + end_, std::min(ReaderReadBytes, buffer_.size() - end_));
  if (got == 0) {
    atEnd_ = true;
    return false;
  }
  end_ += got;
  bytesRead_ += got;
  return true;
}

bool LineReader::NextAfterRefill(Line& line) {
  if (skipByteOrderMark_) {
    skipByteOrderMark_ = false;
    while (end_ - begin_ < 3 && Refill()) {
    }
    if (end_ - begin_ >= 3 && std::memcmp(buffer_.data() + begin_, "\xEF\xBB\xBF", 3) == 0) {
      begin_ += 3;
    }
  }
  std::size_t searchFrom = begin_;
  for (;;) {
    const char* base = buffer_.data();
    const void* newline = std::memchr(base + searchFrom, '\n', end_ - searchFrom);
    if (newline != nullptr) {
      TakeLineEndingAt(line, static_cast<const char*>(newline) - base);
      return true;
    }
    const std::size_t pending = end_ - begin_;
    if (pending == buffer_.size()) {
      SkipOverlongLine(line);
      return true;
    }
    if (!Refill()) {
      // Input that ends in a newline gets no extra empty line.
      if (begin_ == end_) return false;
      // The last line, without newline (in the buffer the refill left).
      std::size_t stop = end_;
      line.endedInCarriageReturn = buffer_[stop - 1] == '\r';
      if (line.endedInCarriageReturn) --stop;
      line.text = std::string_view(buffer_.data() + begin_, stop - begin_);
      line.length = line.text.size();
      line.truncated = false;
      line.endedInNewline = false;
      line.number = ++lineNumber_;
      begin_ = end_;
      return true;
    }
    // After a refill the unread bytes start at 0; search only the new ones.
    searchFrom = pending;
  }
}

void LineReader::SkipOverlongLine(Line& line) {
  kept_.assign(CutAtUtf8Character(std::string_view(buffer_.data() + begin_, end_ - begin_),
                              keptBytes_));
  std::uint64_t length = 0;
  bool lastWasCarriageReturn = false;
  line.endedInNewline = false;
  for (;;) {
    const char* base = buffer_.data();
    const void* newline = std::memchr(base + begin_, '\n', end_ - begin_);
    const std::size_t stop =
        newline ? static_cast<std::size_t>(static_cast<const char*>(newline) - base) : end_;
    // With a 4-byte buffer, "abc\r\n" comes as "abc\r" and "\n". The second piece adds nothing, so
    // the CR seen before must stand: length 4 becomes 3.
    if (stop > begin_) lastWasCarriageReturn = base[stop - 1] == '\r';
    length += stop - begin_;
    if (newline != nullptr) {
      begin_ = stop + 1;
      line.endedInNewline = true;
      break;
    }
    begin_ = end_ = 0;
    if (!Refill()) break;
  }
  line.endedInCarriageReturn = lastWasCarriageReturn;
  if (lastWasCarriageReturn) --length;
  line.text = kept_;
  line.length = length;
  line.truncated = true;
  line.number = ++lineNumber_;
}

}  // namespace talvenor::cli
