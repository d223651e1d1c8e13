// verify's judging: each input checked (normalised first with
// --normalise), counted, and (unless left out) its row written, one input
// at a time or whole lines in bulk.
#pragma once

#include "io/byte_words.hpp"
#include "io/output_buffer.hpp"
#include "io/record_fields.hpp"
#include "verify_command.hpp"
#include "verify_counts.hpp"
#include "verify_row_writer.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace talvenor::cli {

class Verifier {
 public:
  Verifier(const VerifyOptions& options, OutputBuffer& out);

  // Writes the header (TSV and CSV rows).
  void Start();
  // --append: the header, once, after the input's own columns: its header
  // record (`named`), or else numbers for the fields of its first record;
  // the appended names made unique (AppendedColumnNames). Every record is
  // then as wide as `fields` (see JudgeRecordLines).
  void StartWithHeader(const std::vector<std::string>& fields, bool named);
  bool Started() const noexcept { return started_; }
  // The input whose rows come next: its name as given ("-" for standard
  // input) heads every row when there is more than one input.
  void StartFile(std::string_view name);
  // --append: the fields of the record whose verdict comes next.
  void SetRecordFields(const RecordFields& fields);

  // One input. `record` is the CSV record's number (0 for lines);
  // `truncated` says `text` is the start of a longer input; `missing` says
  // the record lacks the wanted field, and `text` is empty.
  void Judge(std::string_view text, bool truncated, std::uint64_t line,
             std::uint64_t record = 0, bool missing = false);

  // Every line of `lines` (whole lines), numbered on from `before`;
  // returns how many there were.
  std::uint64_t JudgeLines(std::string_view lines, std::uint64_t before);

  // The records of whole CSV lines without quotes, the first on line
  // `line`, numbered on from `record` (which counts them); a wanted field
  // longer than `kept` bytes is judged as the CSV reader hands it out, its
  // start, truncated. With --append a record shorter than the header is
  // filled with empty fields and noted missing-field, and a longer one is
  // refused (CsvSyntaxError) unless --flexible. Returns how many lines
  // there were.
  std::uint64_t JudgeRecordLines(std::string_view lines, std::size_t wanted, std::size_t kept,
                                 std::uint64_t line, std::uint64_t& record);

  // --append: a record of `text` with fewer fields than the header, filled
  // with empty ones.
  void JudgeShortRecord(std::string_view text, std::size_t wanted, std::size_t kept,
                        std::uint64_t line, std::uint64_t record);

  // Hands the rows in place on to the output (each line as it is done,
  // when the output is line buffered).
  void PassRows() { rows_.PassRows(); }

  // The rows still in place, or the summary.
  void Finish();
  std::uint64_t Invalid() const noexcept { return counts_.Invalid(); }

 private:
  // Only the counts, no rows: --summary and --quiet.
  bool Counting() const noexcept { return options_.summary || options_.quiet; }
  // --only-invalid and --only-valid leave a row out (the result is looked
  // up only with one of them).
  bool LeftOut(ResultIndex result) const noexcept {
    if (!options_.onlyInvalid && !options_.onlyValid) return false;
    return ResultAt(result).valid() ? options_.onlyInvalid : options_.onlyValid;
  }
  // Whether a plain input of `size` bytes, the first of `bytes`, has a byte
  // that normalising changes: sixteen bytes at once, as most inputs need
  // no more.
  bool ChangedByNormalising(words::Bytes16 bytes, std::size_t size) const noexcept {
    words::Bytes16 changes{};
    for (const ByteRun& run : changedRuns_) changes |= (bytes >= run.first) & (bytes <= run.last);
    return words::FirstLane(changes) < size;
  }
  // An input of `size` bytes (below sixteen) at `text`, sixteen bytes
  // readable, none of them one the rows escape.
  void JudgePlain(const char* text, std::size_t size, std::uint64_t line, std::uint64_t record);

  const VerifyOptions& options_;
  OutputBuffer& out_;
  TableFormat table_;
  VerifyRowWriter rows_;
  VerifyCounts counts_;
  std::string normalised_;
  // What Normalise makes of each ASCII byte on its own (asked once for
  // each): the byte it becomes, or 0 where it is dropped. Normalise reads
  // ASCII a character at a time and trims only white space, which plain
  // inputs hold none of but the space it drops anyway, so a plain input is
  // normalised byte by byte from this table.
  std::array<char, 128> normalisedByte_{};
  // The bytes from space to '~' (those a plain input holds) that
  // normalisedByte_ changes, as runs from `first` to `last`, each byte in
  // every lane; the spare runs hold none (first above last).
  struct ByteRun {
    words::Bytes16 first = words::Bytes16{} + 1;
    words::Bytes16 last = words::Bytes16{} + 0;
  };
  std::array<ByteRun, 4> changedRuns_{};
  // --append: the current record's fields; how many the header has.
  std::vector<std::string_view> fields_;
  std::size_t width_ = 0;
  bool started_ = false;
};

// What is shown of an input too long to keep whole.
inline constexpr std::size_t ShownBytesOfTruncated = 1024;

// The message for a record of `fields` fields where the header has
// `width`.
std::string ExtraFieldsMessage(std::size_t fields, std::size_t width);

}  // namespace talvenor::cli
