// verify's rows in TSV, CSV or JSON Lines, put together in place. A row is
// the lead (the --append record's fields, the file's name, the key before
// the line number), the line number, the record number of CSV input, the
// input, "id", and the fields after "id" (the tail). The tail depends only
// on the result and the row's notes, so each is rendered once by the rules'
// report functions (for JSON, the report of an empty input from its "id"
// on) and copied from then on; an input of fewer than sixteen
// bytes with nothing to escape is copied, and upper-cased for "id", sixteen
// bytes at a time. Any other row is the rules' report itself, as the plain
// reference (verify_reference.hpp) writes every row.
#pragma once

#include "io/byte_words.hpp"
#include "io/line_number_text.hpp"
#include "io/output_buffer.hpp"
#include "row_space.hpp"
#include "row_writer.hpp"

#include "talvenor/internal/check_tables.hpp"
#include "talvenor/id_report.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvenor::cli {

// The notes a row adds to its result's own, as bits.
enum RowNote : unsigned {
  RowNormalised = 1,
  RowInputTruncated = 2,
  RowMissingField = 4,
};

class VerifyRowWriter {
 public:
  VerifyRowWriter(OutputBuffer& out, OutputFormat format);
  // Hands on the rows not yet in the output, also when an error ends the
  // command early.
  ~VerifyRowWriter();
  VerifyRowWriter(const VerifyRowWriter&) = delete;
  VerifyRowWriter& operator=(const VerifyRowWriter&) = delete;

  // The input whose rows come next, named in every row; none for one input.
  void SetFile(std::optional<std::string_view> name);
  // --append: the fields of the record whose row comes next, which begin it.
  void SetRecordFields(const std::vector<std::string_view>& fields);
  // The same for a CSV line without quotes: its fields are separated by
  // `delimiter`. `readable` bytes from the line's start on may be read.
  void SetRecordLine(std::string_view line, std::size_t readable, char delimiter);
  // --append, a record with a field too long to hold: `write` appends its
  // fields to the output's text (TSV and CSV: each with the separator after
  // it; JSON: the strings of "fields", separated by commas), calling
  // `flush` as it grows, before the rest of each row.
  using FieldsWriter = std::function<void(std::string& out, const std::function<void()>& flush)>;
  void SetFieldsWriter(FieldsWriter write);

  // The lanes of `bytes` that keep an input from being copied as it is:
  // control characters, bytes beyond ASCII (negative), DEL, and the two
  // bytes the format escapes besides those.
  words::Bytes16 Unplain(words::Bytes16 bytes) const noexcept {
    return (bytes < 0x20) | (bytes == 0x7F) | (bytes == special1_) | (bytes == special2_);
  }

  // The row of an input of `size` bytes (below sixteen) with no Unplain
  // byte, checked as `checked` (the input itself, or its normalised text,
  // also plain and below sixteen bytes), with the notes `notes` (RowNote
  // bits); sixteen bytes from `input` and from `checked` on must be
  // readable.
  [[gnu::always_inline]] void PutPlain(const char* input, std::size_t size, const char* checked,
                                       std::size_t checkedSize, ResultIndex result, unsigned notes,
                                       std::uint64_t line, std::uint64_t record) {
    const std::optional<Tail> tail = TailOf(result, notes);
    if (!tail) {
      Put({input, size}, {checked, checkedSize}, result, notes, line, record);
      return;
    }
    if (!PutInPlace(words::Load16(input), size, words::UpperCaseAscii(words::Load16(checked)),
                    checkedSize, *tail, line, record)) {
      PutOther({input, size}, {checked, checkedSize}, result, notes, line, record);
    }
  }

  // The row of any input, checked as `checked` (the input itself, or its
  // normalised text), with the notes `notes` (RowNote bits).
  void Put(std::string_view input, std::string_view checked, ResultIndex result, unsigned notes,
           std::uint64_t line, std::uint64_t record);

  // Hands the rows in place on to the output.
  void PassRows();

 private:
  // Tails are copied in pieces of fixed size, up to TailBytes, from slots
  // of tailSlotBytes_: TailBytes for JSON, half that for TSV and CSV, whose
  // tails are shorter, so that the slots in use stay close together.
  static constexpr std::size_t TailBytes = 256;
  static constexpr std::uint16_t TailTooLong = 0xFFFF;
  struct Tail {
    const char* bytes;
    std::size_t size;
  };

  // Short pieces of text copied sixteen bytes at a time.
  struct Piece {
    words::Bytes16 bytes{};
    std::size_t size = 0;
  };
  static Piece PieceOf(std::string_view text) noexcept;

  // The tail of a result and notes, rendered when first needed; none when it
  // is longer than a slot.
  std::optional<Tail> TailOf(ResultIndex result, unsigned notes) {
    const std::size_t slot = notes * PossibleResultCount + result;
    std::uint16_t size = tailSizes_[slot];
    if (size == 0) size = Render(slot, result, notes);
    if (size == TailTooLong) return std::nullopt;
    return Tail{tailBytes_.get() + slot * tailSlotBytes_, size};
  }
  std::uint16_t Render(std::size_t slot, ResultIndex result, unsigned notes);
  void RebuildLead();
  // The rules' report as the row, after the --append record's fields.
  void PutOther(std::string_view input, std::string_view checked, ResultIndex result,
                unsigned notes, std::uint64_t line, std::uint64_t record);
  // The --append record's fields, each with the separator after it.
  void AppendFields(std::string& out);

  // --append, when the record's line is copied into the row: the line with
  // each delimiter turned into the separator, sixteen bytes at a time, and
  // a separator after it; returns where it ends, or null when a byte of it
  // needs escaping or a field is longer than the reader keeps.
  char* PutRecordLine(char* row) const noexcept {
    constexpr words::Bytes16 Lanes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    const std::size_t size = recordLine_.size();
    const words::Bytes16 separator = words::Bytes16{} + static_cast<signed char>(separator_);
    words::Bytes16 escaped{};
    for (std::size_t at = 0; at < size; at += 16) {
      const std::size_t left = size - at;
      words::Bytes16 chunk;
      if (recordReadable_ - at >= 16) {
        chunk = words::Load16(recordLine_.data() + at);
      } else {
        char last[16] = {};
        std::memcpy(last, recordLine_.data() + at, left);
        chunk = words::Load16(last);
      }
      const words::Bytes16 delimiters = chunk == recordDelimiter_;
      words::Bytes16 special{};
      for (const words::Bytes16 byte : specials_) special |= chunk == byte;
      escaped |= special & ~delimiters & (Lanes < static_cast<signed char>(left < 16 ? left : 16));
      words::Store16(row + at, (chunk & ~delimiters) | (separator & delimiters));
    }
    if (words::FirstLane(escaped) < 16) return nullptr;
    row[size] = separator_;
    return row + size + 1;
  }
  ReportContext Context(std::uint64_t line, std::uint64_t record, unsigned notes) const;

  // The most a row of PutInPlace takes besides its lead, what its copies
  // of fixed size write past its end included.
  static constexpr std::size_t PlainRowBytes = 2 * 24 + 4 * 16 + 2 * 16 + TailBytes + 8;

  // False, and nothing written, when the --append record's line needs
  // escaping.
  [[gnu::always_inline]] bool PutInPlace(words::Bytes16 input, std::size_t inputSize,
                                         words::Bytes16 id, std::size_t idSize, Tail tail,
                                         std::uint64_t line, std::uint64_t record) {
    // Every member the row needs is read before the row's first store: a
    // store through char* may alias any of them, and would make each be
    // read again.
    const std::size_t leadSize = lead_.size();
    const words::Bytes16 lead = leadPiece_.bytes;
    const Piece inputKey = inputKey_;
    const Piece idKey = idKey_;
    const std::size_t tailSize = tail.size;
    words::Bytes16 tailBytes[4];
    std::memcpy(tailBytes, tail.bytes, 64);
    const std::size_t lineSize = fieldsInLine_ ? recordLine_.size() + 16 : 0;
    char* row = rows_.Room(lineSize + leadSize + PlainRowBytes);
    if (lineSize > 0) {
      row = PutRecordLine(row);
      if (row == nullptr) return false;
    }
    // The lead mostly fits in one copy of sixteen bytes.
    if (leadSize <= 16) {
      words::Store16(row, lead);
    } else {
      std::memcpy(row, lead_.data(), leadSize);
    }
    row += leadSize;
    row += PutCounted(row, line, lineText_, lastLine_);
    if (record > 0) {
      words::Store16(row, recordKey_.bytes);
      row += recordKey_.size;
      row += PutCounted(row, record, recordText_, lastRecord_);
    }
    words::Store16(row, inputKey.bytes);
    row += inputKey.size;
    words::Store16(row, input);
    row += inputSize;
    words::Store16(row, idKey.bytes);
    row += idKey.size;
    words::Store16(row, id);
    row += idSize;
    // In copies of fixed size: most TSV and CSV tails fit in the first,
    // most JSON ones in the first three.
    std::memcpy(row, tailBytes, 64);
    if (tailSize > 64) {
      std::memcpy(row + 64, tail.bytes + 64, 64);
      if (tailSize > 128) std::memcpy(row + 128, tail.bytes + 128, 128);
    }
    row += tailSize;
    *row++ = '\n';
    rows_.Keep(row);
    if (rows_.Size() >= OutputBuffer::FlushBytes) PassRows();
    return true;
  }

  // Writes `number`'s digits at `to` (and up to 24 bytes in all); returns
  // how many. Numbers mostly come one after another, so the text is
  // counted on from the last one.
  static std::size_t PutCounted(char* to, std::uint64_t number, LineNumberText& text,
                                std::uint64_t& last) noexcept {
    if (number > LineNumberText::Largest) [[unlikely]] {
      last = number;
      return static_cast<std::size_t>(std::to_chars(to, to + 24, number).ptr - to);
    }
    if (number != last) {
      if (number == last + 1) [[likely]] {
        text.Increment();
      } else {
        text.Set(number);
      }
      last = number;
    }
    return text.Put(to);
  }

  OutputBuffer& out_;
  OutputFormat format_;
  TableFormat table_;
  char separator_;
  signed char special1_;
  signed char special2_;
  // What comes before, between and after the numbers and texts of a row.
  std::string lead_;
  Piece leadPiece_;  // the lead when it fits
  Piece recordKey_;
  Piece inputKey_;
  Piece idKey_;
  // The file's name and the record's fields as the lead holds them.
  std::optional<std::string_view> file_;
  std::string filePart_;
  std::string fieldsPart_;
  // --append in TSV and CSV: the record's line, copied into each row with
  // its delimiters turned into the separator, in place of fieldsPart_; the
  // bytes from its start that may be read; its delimiter.
  bool fieldsInLine_ = false;
  std::string_view recordLine_;
  std::size_t recordReadable_ = 0;
  signed char recordDelimiter_ = 0;
  // --append, a record too long to hold: writes its fields.
  FieldsWriter fieldsWriter_;
  LineNumberText lineText_;
  std::uint64_t lastLine_ = 0;
  LineNumberText recordText_;
  std::uint64_t lastRecord_ = 0;
  RowSpace rows_;
  std::size_t tailSlotBytes_;
  // The tails by notes, then result: their sizes, 0
  // until rendered, and their bytes (pages of it touched only when used).
  std::unique_ptr<std::uint16_t[]> tailSizes_;
  std::unique_ptr<char[]> tailBytes_;
  std::string otherRow_;
  std::vector<std::string_view> fields_;
  // The bytes a TSV or CSV field escapes, each in every lane, as many
  // slots as the format with most of them needs (the other's first byte
  // fills its spare slots), so that the loop over them has a fixed count.
  std::array<words::Bytes16, std::max(TsvEscapedBytes.size(), CsvQuotedBytes.size())>
      specials_{};
};

}  // namespace talvenor::cli
