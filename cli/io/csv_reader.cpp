#include "csv_reader.hpp"

#include "byte_words.hpp"

#include <algorithm>
#include <cstring>

namespace talvenor::cli {

CsvReader::CsvReader(ByteSource& source, std::size_t bufferBytes,
                     std::size_t keptBytes)
    : source_(source), buffer_(bufferBytes < 4 ? 4 : bufferBytes), keptBytes_(keptBytes) {
  text_.reserve(keptBytes_);
}

bool CsvReader::Fill() {
  if (atEnd_) return false;
  if (end_ > 0) lastWasNewline_ = buffer_[end_ - 1] == '\n' || buffer_[end_ - 1] == '\r';
  pos_ = end_ = 0;
  const std::size_t got =
      source_.Read(buffer_.data(), std::min(ReaderReadBytes, buffer_.size()));
  if (got == 0) {
    atEnd_ = true;
    return false;
  }
  end_ = got;
  bytesRead_ += got;
  return true;
}

void CsvReader::SkipByteOrderMark() {
  // A pipe can hand the three bytes over in pieces: collect them first.
  while (end_ < 3 && !atEnd_) {
    const std::size_t got =
        source_.Read(buffer_.data() + end_, std::min(ReaderReadBytes, buffer_.size() - end_));
    if (got == 0) {
      atEnd_ = true;
      lastWasNewline_ = end_ > 0 && (buffer_[end_ - 1] == '\n' || buffer_[end_ - 1] == '\r');
    }
    end_ += got;
    bytesRead_ += got;
  }
  if (end_ >= 3 && std::memcmp(buffer_.data(), "\xEF\xBB\xBF", 3) == 0) pos_ = 3;
}

int CsvReader::Peek() {
  if (pos_ == end_ && !Fill()) return -1;
  return static_cast<unsigned char>(buffer_[pos_]);
}

int CsvReader::Get() {
  const int c = Peek();
  if (c >= 0) ++pos_;
  // LF, CR LF and a lone CR each end a line.
  if (c == '\n' || (c == '\r' && Peek() != '\n')) ++line_;
  return c;
}

void CsvReader::Keep(char c) { KeepRun(&c, 1); }

void CsvReader::KeepRun(const char* bytes, std::size_t count) {
  const std::size_t room = keptBytes_ - std::min(keptBytes_, text_.size());
  const std::size_t kept = std::min(room, count);
  text_.append(bytes, kept);
  length_ += count;
  if (kept == count || sink_ == nullptr) return;
  // Longer than kept: the sink takes the whole field, its start first.
  if (!spilling_) {
    spilling_ = true;
    sink_->Spill(text_, true);
  }
  sink_->Spill(std::string_view(bytes + kept, count - kept), false);
}

const char* CsvReader::PlainRunEnd(const char* from, const char* limit) const noexcept {
  while (from < limit && *from != delimiter_ && *from != '\n' && *from != '\r') ++from;
  return from;
}

void CsvReader::OpenRecord() noexcept {
  if (!recordOpen_) {
    recordLine_ = line_;
    nextIndex_ = 0;
  }
}

bool CsvReader::SkipPlainField() {
  if (!started_ || pos_ >= end_ || buffer_[pos_] == '"') return false;
  const char* start = buffer_.data() + pos_;
  const char* limit = buffer_.data() + end_;
  const char* stop = PlainRunEnd(start, limit);
  if (stop == limit || *stop != delimiter_) return false;
  OpenRecord();
  recordOpen_ = true;
  ++nextIndex_;
  pos_ += static_cast<std::size_t>(stop - start) + 1;
  return true;
}

void CsvReader::SkipRestOfRecord() {
  // Without a quote or CR before the next LF in the buffer, the record ends
  // there.
  if (recordOpen_ && pos_ < end_) {
    const char* start = buffer_.data() + pos_;
    const auto* newline =
        static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
    if (newline != nullptr &&
        std::memchr(start, '"', static_cast<std::size_t>(newline - start)) == nullptr &&
        std::memchr(start, '\r', static_cast<std::size_t>(newline - start)) == nullptr) {
      pos_ += static_cast<std::size_t>(newline - start) + 1;
      ++line_;
      recordOpen_ = false;
      return;
    }
  }
  CsvField field;
  while (recordOpen_ && Next(field)) {
  }
}

std::string_view CsvReader::TakePlainLines() {
  if (!started_) {
    started_ = true;
    SkipByteOrderMark();
  }
  if (restToSkip_) {
    restToSkip_ = false;
    SkipRestOfRecord();
  }
  if (recordOpen_) return {};
  for (bool refilled = false;; refilled = true) {
    const char* start = buffer_.data() + pos_;
    std::size_t size = end_ - pos_;
    // A quote, or a lone CR (which ends a record too), is for Next: the
    // lines end before it.
    const void* quote = std::memchr(start, '"', size);
    if (quote != nullptr) size = static_cast<std::size_t>(static_cast<const char*>(quote) - start);
    const std::size_t cr = words::LoneCarriageReturn(start, size, end_ - pos_);
    const bool stopped = quote != nullptr || cr < size;
    size = cr;
    if (const void* last = memrchr(start, '\n', size)) {
      const std::size_t taken =
          static_cast<std::size_t>(static_cast<const char*>(last) - start) + 1;
      pos_ += taken;
      return {start, taken};
    }
    if (stopped || refilled || !RefillAfterRest()) return {};
  }
}

bool CsvReader::RefillAfterRest() {
  const std::size_t rest = end_ - pos_;
  if (atEnd_ || rest == buffer_.size()) return false;
  // The unread bytes move to the front.
  if (end_ > 0) lastWasNewline_ = buffer_[end_ - 1] == '\n' || buffer_[end_ - 1] == '\r';
  std::memmove(buffer_.data(), buffer_.data() + pos_, rest);
  pos_ = 0;
  end_ = rest;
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

bool CsvReader::NextWanted(std::size_t wanted, CsvField& field) {
  if (restToSkip_) {
    restToSkip_ = false;
    SkipRestOfRecord();
  }
  for (;;) {
    const std::size_t index = recordOpen_ ? nextIndex_ : 0;
    if (index < wanted && SkipPlainField()) continue;
    if (!Next(field)) return false;
    if (field.index == wanted) {
      restToSkip_ = !field.endsRecord;
      return true;
    }
    if (field.endsRecord) return true;
  }
}

bool CsvReader::Next(CsvField& field) {
  if (!started_) {
    started_ = true;
    SkipByteOrderMark();
  }
  if (Peek() < 0) {
    if (!recordOpen_) return false;
    // "a," at the very end: the record's last field is empty.
    text_.clear();
    length_ = 0;
    recordOpen_ = false;
    field = {text_, 0, false, false, nextIndex_++, true, recordLine_};
    return true;
  }
  OpenRecord();
  text_.clear();
  length_ = 0;
  spilling_ = false;
  const bool quoted = Peek() == '"';
  if (quoted) {
    Get();
    const std::uint64_t startLine = line_;
    for (;;) {
      const int c = Get();
      if (c < 0) {
        throw CsvSyntaxError(startLine, "a quoted field is not closed");
      }
      if (c == '"') {
        if (Peek() != '"') break;
        Get();
      }
      Keep(static_cast<char>(c));
    }
  } else {
    // The usual field: whole in the buffer, ended by a separator or LF in
    // it. Handed out where it lies, without a copy.
    const char* start = buffer_.data() + pos_;
    const char* limit = buffer_.data() + end_;
    const char* stop = PlainRunEnd(start, limit);
    // A CR ends the record, with the LF after it if there is one, which
    // must be here too.
    if (stop < limit && (*stop != '\r' || stop + 1 < limit)) {
      const bool crlf = stop[0] == '\r' && stop[1] == '\n';
      const std::size_t length = static_cast<std::size_t>(stop - start);
      const bool endsRecord = *stop != delimiter_;
      pos_ += length + (crlf ? 2 : 1);
      if (endsRecord) ++line_;
      recordOpen_ = !endsRecord;
      if (length <= keptBytes_) {
        field = {std::string_view(start, length), length, false, false, nextIndex_++,
                 endsRecord, recordLine_};
        return true;
      }
      KeepRun(start, length);
      field = {text_, length_, true, false, nextIndex_++, endsRecord, recordLine_};
      return true;
    }
    for (;;) {
      if (Peek() < 0) break;
      // Copy the run up to the next separator or line end in one go.
      const char* start = buffer_.data() + pos_;
      const char* limit = buffer_.data() + end_;
      const char* stop = PlainRunEnd(start, limit);
      KeepRun(start, static_cast<std::size_t>(stop - start));
      pos_ += static_cast<std::size_t>(stop - start);
      if (stop < limit) break;
    }
  }
  const int next = Peek();
  bool endsRecord = true;
  if (next == static_cast<unsigned char>(delimiter_)) {
    Get();
    endsRecord = false;
  } else if (next == '\r') {
    // CR LF or a lone CR.
    Get();
    if (Peek() == '\n') Get();
  } else if (next == '\n') {
    Get();
  } else if (next >= 0) {
    throw CsvSyntaxError(line_, "text after the closing quote of a field");
  }
  recordOpen_ = !endsRecord;
  field = {text_, length_, length_ > text_.size(), quoted, nextIndex_++,
           endsRecord, recordLine_};
  return true;
}

}  // namespace talvenor::cli
