// Reads CSV (RFC 4180) field by field through fixed buffers: quoted fields,
// doubled quotes, line breaks inside quotes, CR LF, LF or a lone CR as
// record ends (as Python's csv module reads them). Memory
// stays the same whatever the size of the input or of any one field.
#pragma once

#include "byte_source.hpp"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace talvenor::cli {

struct CsvField {
  // The field's text, quotes removed and doubled quotes undone; for a
  // truncated field only its start. Valid until the next call of Next.
  std::string_view text;
  // Length of the whole field's text in bytes.
  std::uint64_t length = 0;
  bool truncated = false;
  bool quoted = false;
  // 0-based position of the field in its record.
  std::size_t index = 0;
  // The last field of its record.
  bool endsRecord = false;
  // 1-based line of the input on which the field's record starts.
  std::uint64_t recordLine = 0;
};

// The record of an empty line (one empty field, not quoted), which
// readers of CSV pass over.
inline bool IsBlankLine(const CsvField& field) noexcept {
  return field.index == 0 && field.endsRecord && field.length == 0 && !field.quoted;
}

// Takes the whole text of a field longer than the reader keeps: its start
// (first), then the rest in pieces, before Next hands out the field.
class LongFieldSink {
 public:
  virtual ~LongFieldSink() = default;
  virtual void Spill(std::string_view bytes, bool first) = 0;
};

// Text that RFC 4180 does not allow, with the line where it is.
class CsvSyntaxError : public std::runtime_error {
 public:
  CsvSyntaxError(std::uint64_t line, const std::string& what)
      : std::runtime_error(what), line_(line) {}
  std::uint64_t Line() const noexcept { return line_; }

 private:
  std::uint64_t line_;
};

class CsvReader {
 public:
  static constexpr std::size_t DefaultBufferBytes = std::size_t{1} << 20;
  static constexpr std::size_t DefaultKeptBytes = std::size_t{64} << 10;

  // A UTF-8 byte order mark at the start of the input is dropped. Fields
  // are separated by commas, or by the delimiter SetDelimiter gives.
  explicit CsvReader(ByteSource& source,
                     std::size_t bufferBytes = DefaultBufferBytes,
                     std::size_t keptBytes = DefaultKeptBytes);

  // The next field; false at the end of the input. Throws CsvSyntaxError for
  // a quoted field that is never closed or is followed by other text. An
  // empty line is a record of one empty field; a quote inside an unquoted
  // field is taken as it is.
  bool Next(CsvField& field);

  // One field a record: the field at 0-based `wanted`, or the last field
  // of a record too short to have it (index < wanted, endsRecord). The
  // other fields are passed over (quickly where they are plain), and so is
  // the rest of the record after the wanted field, at the next call. The
  // same as calling Next for every field and keeping those; the field's
  // endsRecord may be false.
  bool NextWanted(std::size_t wanted, CsvField& field);

  // Whole lines from the next record on, as they lie in the buffer (after
  // a refill when it holds none), up to the last line ending before the
  // next quote or lone CR: each line is a record or a blank line, split at every
  // separator, a CR before its LF no part of the last field. Empty when the
  // next record holds a quote, is longer than the buffer, or ends the input
  // without a line ending, and at the end: read it with Next or NextWanted
  // then. Valid until the next call of Next, NextWanted or TakePlainLines;
  // tell CountTakenLines how many lines they held.
  std::string_view TakePlainLines();
  void CountTakenLines(std::uint64_t lines) noexcept { line_ += lines; }
  // The 1-based line on which the next record starts.
  std::uint64_t NextLine() const noexcept { return line_; }

  // Another separator than the comma: a tab, a semicolon... (not a quote,
  // CR or LF). Call before the first Next.
  void SetDelimiter(char delimiter) noexcept { delimiter_ = delimiter; }
  // Every byte of a field longer than kept goes to `sink` too (none: only
  // its start is kept). May change between fields.
  void SetLongFieldSink(LongFieldSink* sink) noexcept { sink_ = sink; }

  std::uint64_t BytesRead() const noexcept { return bytesRead_; }
  // What is kept of a longer field's text.
  std::size_t KeptBytes() const noexcept { return keptBytes_; }
  // Lines read so far, a last line without newline included.
  std::uint64_t LinesRead() const noexcept {
    return line_ - 1 + (bytesRead_ > 0 && !lastWasNewline_ ? 1 : 0);
  }

 private:
  // The next byte, or -1 at the end of the input.
  int Get();
  int Peek();
  bool Fill();
  // Reads more after the unread bytes, which move to the front of the
  // buffer; false at the end, or when they fill it.
  bool RefillAfterRest();
  void SkipByteOrderMark();
  void Keep(char c);
  void KeepRun(const char* bytes, std::size_t count);
  // Where a run of plain field bytes from `from` ends: at the separator, a
  // CR or LF, or `limit`.
  const char* PlainRunEnd(const char* from, const char* limit) const noexcept;
  // Notes where a record starts, unless one is open.
  void OpenRecord() noexcept;
  // Passes over the next field when it is plain (not quoted), whole in the
  // buffer and ended by a separator; false (and nothing done) otherwise.
  bool SkipPlainField();
  // Passes over the fields left in the current record.
  void SkipRestOfRecord();

  ByteSource& source_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
  bool started_ = false;
  bool recordOpen_ = false;  // the last field did not end its record
  std::size_t nextIndex_ = 0;
  std::uint64_t line_ = 1;
  std::uint64_t recordLine_ = 1;
  std::uint64_t bytesRead_ = 0;
  bool lastWasNewline_ = false;
  char delimiter_ = ',';
  bool restToSkip_ = false;  // NextWanted left the rest of a record
  std::size_t keptBytes_;
  std::string text_;
  std::uint64_t length_ = 0;
  LongFieldSink* sink_ = nullptr;
  bool spilling_ = false;  // the field being read has gone to sink_
};

}  // namespace talvenor::cli
