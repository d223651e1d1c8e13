// verify's rows and counts: Verifier judges each input and writes its row
// (TSV and CSV rows of plain inputs built in place, sixteen bytes at a
// time, on two threads; any other through the rules' report) or counts it.
// ReferenceVerify (verify_reference.hpp) is the plain reading the rows are
// held to.
#pragma once

#include "io/adaptive_share.hpp"
#include "io/byte_words.hpp"
#include "io/csv_reader.hpp"
#include "io/line_number_text.hpp"
#include "io/line_reader.hpp"
#include "io/output_buffer.hpp"
#include "io/progress.hpp"
#include "io/share_lines.hpp"
#include "row_writer.hpp"
#include "verify_command.hpp"

#include "talvenor/bytes.hpp"
#include "talvenor/id_check.hpp"
#include "talvenor/id_report.hpp"
#include "talvenor/normalise.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvenor::cli {

// What is shown of an input too long to keep whole.
inline constexpr std::size_t ShownBytesOfTruncated = 1024;

// The bytes a row escapes (the rules' SpecialTableBytes) that are not
// control characters, which the row loops test for apart: at most two, the
// first repeated when there is one.
constexpr std::array<unsigned char, 2> PrintableSpecials(TableFormat format) noexcept {
  std::array<unsigned char, 2> found{};
  std::size_t count = 0;
  for (const char c : SpecialTableBytes(format)) {
    if (static_cast<unsigned char>(c) >= 0x20) found[count++] = static_cast<unsigned char>(c);
  }
  if (count == 1) found[1] = found[0];
  return found;
}
static_assert(PrintableSpecials(TableFormat::Tsv)[0] == '\\' &&
              PrintableSpecials(TableFormat::Csv)[1] == '"');


// Rows put together in place: a buffer that grows without the zero-filling
// of std::string::resize, handed on to the output a block at a time.
class RowSpace {
 public:
  // At least `bytes` of room at the end, which the caller fills from the
  // returned pointer on and keeps up to some point with Keep.
  char* Room(std::size_t bytes) {
    if (capacity_ - size_ < bytes) Reserve(size_ + bytes);
    return data_.get() + size_;
  }
  void Keep(const char* end) noexcept { size_ = static_cast<std::size_t>(end - data_.get()); }
  // The end of the room that Room gave.
  const char* Limit() const noexcept { return data_.get() + capacity_; }

  std::string_view View() const noexcept { return {data_.get(), size_}; }
  std::size_t Size() const noexcept { return size_; }
  void Clear() noexcept { size_ = 0; }

 private:
  void Reserve(std::size_t bytes) {
    constexpr std::size_t LeastBytes = 256 * 1024;
    const std::size_t capacity = std::max({bytes, 2 * capacity_, LeastBytes});
    std::unique_ptr<char[]> data(new char[capacity]);  // not zero-filled
    if (size_ > 0) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// Judges inputs one at a time and writes or counts the results.
class Verifier {
 public:
  Verifier(const VerifyOptions& options, OutputBuffer& out)
      : options_(options),
        out_(out),
        table_(TableFormatOf(options.format)),
        escapes_(EscapeTable(options.format)),
        separator_(options.format == OutputFormat::Csv ? ',' : '\t'),
        special1_(PrintableSpecials(TableFormatOf(options.format))[0]),
        special2_(PrintableSpecials(TableFormatOf(options.format))[1]) {}

  // Hands on the rows not yet in the output, also when an error ends the
  // command early.
  ~Verifier() {
    try {
      PassRows();
    } catch (...) {
    }
  }
  Verifier(const Verifier&) = delete;
  Verifier& operator=(const Verifier&) = delete;

  // Writes the header (TSV and CSV rows).
  void Start() {
    started_ = true;
    if (Counting()) return;
    if (options_.format != OutputFormat::Jsonl) {
      ReportColumns columns;
      columns.file = options_.files.size() > 1;
      columns.record = options_.column.has_value();
      AppendTableHeader(out_.Text(), table_, columns);
      out_.Append('\n');
    }
  }

  // --append: the header, once, after the input's own columns: its header
  // record (`named`), or else numbers for the fields of its first record.
  void StartWithHeader(const std::vector<std::string>& fields, bool named) {
    if (started_) return;
    if (options_.format != OutputFormat::Jsonl) {
      std::string& text = out_.Text();
      for (std::size_t i = 0; i < fields.size(); ++i) {
        AppendTableField(text, table_, named ? fields[i] : std::to_string(i + 1));
        text.push_back(separator_);
      }
    }
    Start();
  }

  // --append: the fields of the record whose verdict comes next, which
  // begin its row.
  template <class Fields>
  void SetRecordFields(const Fields& fields) {
    recordPrefix_.clear();
    if (options_.format == OutputFormat::Jsonl) {
      recordPrefix_ = "{\"fields\":[";
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) recordPrefix_.push_back(',');
        AppendJsonString(recordPrefix_, fields[i]);
      }
      recordPrefix_ += "],";
      return;
    }
    for (const std::string_view field : fields) {
      AppendTableField(recordPrefix_, table_, field);
      recordPrefix_.push_back(separator_);
    }
  }

  bool Started() const noexcept { return started_; }

  // The input whose rows come next: its name as given ("-" for standard
  // input) heads every row when there is more than one input.
  void StartFile(std::string_view name) {
    if (options_.files.size() <= 1) return;
    file_ = name;
    filePrefix_.clear();
    if (options_.format != OutputFormat::Jsonl) {
      AppendTableField(filePrefix_, table_, name);
      filePrefix_.push_back(separator_);
    }
    // Line numbers start again.
    lineText_.Set(0);
    lastLine_ = 0;
  }

  // `record` is the CSV record's number (0 for lines); `missing` says the
  // record lacks the wanted field, and `text` is empty.
  void Judge(std::string_view text, bool truncated, std::uint64_t line,
             std::uint64_t record = 0, bool missing = false) {
    bool changed = false;
    // An input longer than the reader keeps is far more than ten
    // characters, whatever normalising would drop.
    const IDShape shape = truncated            ? WrongLengthShape
                          : options_.normalise ? CheckNormalised(text, changed)
                                               : CheckIDShape(text);
    if (Counting()) {
      ++shapes_[shape];
      return;
    }
    Tally(shape);
    if (Skips(ShapeResult(shape).valid())) return;
    if (options_.format != OutputFormat::Jsonl && !truncated && !options_.normalise &&
        !missing && WritePlainRow(text, shape, line, record)) {
      // Rows in place go on to the output as they gather, so that memory
      // stays the same however many there are.
      PassRowsWhenMany();
      return;
    }
    ReportContext context = Context(line);
    context.record = record;
    context.missingField = missing;
    context.normalised = changed;
    if (options_.normalise && !truncated) context.checked = normalised_;
    context.inputTruncated = truncated;
    WriteCarefulRow(truncated ? CutAtUtf8Character(text, ShownBytesOfTruncated) : text, shape,
                    context);
  }

  // --summary without --normalise: only the counts, in a loop of its own
  // (the hot loop of a summary over millions of lines). The second thread
  // counts its halves into counters of its own.
  void CountLines(LineReader& reader, Line& line, Progress& progress,
                  std::uint64_t& count, std::uint64_t bytesBefore) {
    Shapes theirShapes{};
    ShareLines(
        reader, line, progress, count, bytesBefore, std::numeric_limits<std::size_t>::max(),
        [&](const Line& one) {
          ++shapes_[one.truncated ? WrongLengthShape : CheckIDShape(one.text)];
        },
        [&](std::string_view mine, std::uint64_t) { return CountEach(shapes_, mine); },
        [&](std::string_view theirs, std::string_view, std::uint64_t) {
          return CountEach(theirShapes, theirs);
        },
        [] {});
    for (std::size_t shape = 0; shape < shapes_.size(); ++shape) {
      shapes_[shape] += theirShapes[shape];
    }
  }

  // TSV or CSV rows without --normalise: the usual row built in place, any
  // other through Judge. The second thread's rows are put together by a
  // verifier of their own and follow the first half's.
  void WriteLines(LineReader& reader, Line& line, Progress& progress,
                  std::uint64_t& count, std::uint64_t bytesBefore, std::uint64_t lineOffset) {
    // Small enough that the second half's rows (about seven times its
    // bytes) wait in little memory.
    constexpr std::size_t PieceBytes = 256 * 1024;
    OutputBuffer helperOut(OutputBuffer::InMemory);
    Verifier helper(options_, helperOut);
    helper.gathers_ = true;
    if (file_) helper.StartFile(*file_);
    ShareLines(
        reader, line, progress, count, bytesBefore, PieceBytes,
        [&](const Line& one) {
          if (one.truncated) {
            Judge(one.text, true, lineOffset + one.number);
          } else {
            WriteOne(one.text, lineOffset + one.number);
          }
        },
        [&](std::string_view mine, std::uint64_t before) {
          const std::uint64_t lines = WriteEach(mine, lineOffset + before);
          if (rows_.Size() >= OutputBuffer::FlushBytes) PassRows();
          return lines;
        },
        [&](std::string_view theirs, std::string_view mine, std::uint64_t before) {
          const std::uint64_t myLines = words::CountOf(mine, '\n');
          return helper.WriteEach(theirs, lineOffset + before + myLines);
        },
        [&] { PassOnHelperRows(helper, helperOut); });
    inputs_ += helper.inputs_;
    invalid_ += helper.invalid_;
  }

  // Passes on this verifier's rows, then those of `helper`, a second
  // thread's verifier that wrote into `helperOut`: what the helper passed on
  // to its output comes before the rows it still has.
  void PassOnHelperRows(Verifier& helper, OutputBuffer& helperOut) {
    PassRows();
    const std::string_view rows = helper.rows_.View();
    helper.rows_.Clear();
    PassOn(out_, helperOut.Text());
    helperOut.Text().clear();
    PassOn(out_, rows);
  }

  // CSV records of --column: the whole lines without quotes that the
  // reader has in its buffer (TakePlainLines) are split here, a piece at a
  // time, one part on the second thread (with a verifier of its own, as in
  // WriteLines) and the other here; any other record goes to single(),
  // which reads it field by field and returns false at the end. `record`
  // counts the records so far.
  template <class Single>
  void WriteRecords(CsvReader& reader, std::size_t wanted, Progress& progress,
                    std::uint64_t& count, std::uint64_t bytesBefore, std::uint64_t& record,
                    Single&& single) {
    // As in ShareLines, but in pieces as large as the reader's buffer
    // (fewer handovers): the second part's rows, up to some thirty times
    // its bytes for records of a character or two, wait in memory, so that
    // it holds at most PieceLines lines. Not split below HalfWorthSharing a
    // part, and less kept here of a last piece, since this thread also
    // reads, looks for quotes and counts the first part's lines: to start
    // with, the share that gave both threads the same processor time
    // (perf, per thread) on the benchmarks' customer export, with and
    // without --append; then whatever keeps either from waiting for the
    // other (AdaptiveShare).
    constexpr std::size_t PieceBytes = CsvReader::DefaultBufferBytes;
    constexpr std::uint64_t PieceLines = 1 << 15;
    constexpr std::size_t HalfWorthSharing = 64 * 1024;
    constexpr std::size_t ReadingSharePercent = 37;
    // JSON Lines' rows, some hundred times a short record, are all put
    // together here.
    const bool share = options_.format != OutputFormat::Jsonl && SecondThreadWanted();
    OutputBuffer helperOut(OutputBuffer::InMemory);
    Verifier helper(options_, helperOut);
    helper.gathers_ = true;
    if (file_) helper.StartFile(*file_);
    helper.started_ = true;
    SecondThread second;
    HalfRelay relay(second);
    const std::size_t kept = reader.KeptBytes();
    std::uint64_t theirLines = 0;
    std::uint64_t theirRecords = 0;
    bool theirsRunning = false;
    AdaptiveShare myShare(ReadingSharePercent / 100.0);
    bool theirsLast = false;  // the second part of a buffer's last piece
    const auto finishTheirs = [&] {
      if (!theirsRunning) return;
      theirsRunning = false;
      relay.Finish();
      if (theirsLast) {
        const HalfRelay::Times& times = relay.LastTimes();
        myShare.Update(times.handed, times.arrived, times.ended);
      }
      PassOnHelperRows(helper, helperOut);
      reader.CountTakenLines(theirLines);
      record += theirRecords;
      count += theirRecords;
    };
    // The helper's counts join these also when a syntax error ends the
    // input early: --summary counts the records before it.
    const auto addTheirCounts = [&] {
      inputs_ += helper.inputs_;
      invalid_ += helper.invalid_;
      for (std::size_t shape = 0; shape < shapes_.size(); ++shape) {
        shapes_[shape] += helper.shapes_[shape];
      }
    };
    try {
      for (;;) {
        const std::string_view lines = reader.TakePlainLines();
        if (lines.empty()) {
          finishTheirs();
          if (!single()) break;
          continue;
        }
        for (std::string_view rest = lines; !rest.empty();) {
          const std::string_view piece = rest.substr(0, AfterNewlineFrom(rest, PieceBytes));
          std::string_view mine = piece;
          std::string_view theirs;
          LineCounts myCounts;
          const bool last = piece.size() == rest.size();
          if (share && piece.size() >= 2 * HalfWorthSharing) {
            const std::size_t myBytes =
                last ? myShare.Of(piece.size()) : piece.size() / 2;
            mine = piece.substr(0, AfterNewlineFrom(piece, myBytes));
            theirs = piece.substr(mine.size());
            // The second part's rows wait in memory: at most PieceLines of
            // them; the lines after wait for the next piece.
            if (words::CountOf(theirs, '\n') > PieceLines) {
              std::size_t end = 0;
              for (std::uint64_t taken = 0; taken < PieceLines; ++taken) {
                end = theirs.find('\n', end) + 1;
              }
              theirs = theirs.substr(0, end);
            }
            // The second part's numbers follow on from the first's.
            myCounts = CountLinesAndBlanks(mine);
          }
          rest.remove_prefix(mine.size() + theirs.size());
          finishTheirs();
          const std::uint64_t line = reader.NextLine();
          const std::uint64_t recordsBefore = record;
          if (!theirs.empty()) {
            theirsLast = last;
            relay.Hand([&helper, &theirLines, &theirRecords, theirs, myCounts, line,
                        recordsBefore, wanted, kept] {
              const std::uint64_t before = recordsBefore + myCounts.lines - myCounts.blank;
              std::uint64_t after = before;
              theirLines =
                  helper.JudgeRecordLines(theirs, wanted, kept, line + myCounts.lines, after);
              theirRecords = after - before;
            });
            theirsRunning = true;
          }
          const std::uint64_t myLines = JudgeRecordLines(mine, wanted, kept, line, record);
          PassRowsWhenMany();
          reader.CountTakenLines(myLines);
          count += record - recordsBefore;
        }
        progress.TickBlock(count, bytesBefore + reader.BytesRead());
      }
    } catch (...) {
      // A failed write here can come while the helper works: its counts
      // are read once it is done.
      if (theirsRunning) {
        try {
          relay.Finish();
        } catch (...) {
        }
      }
      addTheirCounts();
      throw;
    }
    addTheirCounts();
  }

  // Judges the records of whole CSV lines without quotes, the first on
  // line `line`, numbered on from `record` (which counts them); fields
  // are kept up to `kept` bytes, as the reader keeps them. Returns how
  // many lines there were.
  std::uint64_t JudgeRecordLines(std::string_view lines, std::size_t wanted, std::size_t kept,
                                 std::uint64_t line, std::uint64_t& record) {
    if (options_.format != OutputFormat::Jsonl && !options_.normalise && !Counting() &&
        line + lines.size() <= LineNumberText::Largest) {
      return options_.format == OutputFormat::Csv
                 ? WriteRecordLinesAs<OutputFormat::Csv>(lines, wanted, kept, line, record)
                 : WriteRecordLinesAs<OutputFormat::Tsv>(lines, wanted, kept, line, record);
    }
    const char* p = lines.data();
    const char* const end = p + lines.size();
    const std::uint64_t first = line;
    for (; p < end; ++line) {
      const auto* newline =
          static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      const std::string_view text = LineBefore(p, newline);
      p = newline + 1;
      if (text.empty()) continue;  // a blank line is no record
      JudgeRecordLine(text, wanted, kept, line, ++record);
    }
    return line - first;
  }

  // Judges the record of one CSV line without quotes (`text`, without its
  // ending, not empty) on line `line`.
  void JudgeRecordLine(std::string_view text, std::size_t wanted, std::size_t kept,
                       std::uint64_t line, std::uint64_t record) {
    const char delimiter = options_.delimiter;
    const bool append = options_.append;
    // The wanted field: after `wanted` delimiters, up to the next.
    std::size_t at = 0;
    std::size_t index = 0;
    for (; index < wanted; ++index) {
      const std::size_t next = text.find(delimiter, at);
      if (next == std::string_view::npos) break;
      at = next + 1;
    }
    const bool missing = index < wanted;
    std::string_view field;
    if (!missing) field = text.substr(at, text.find(delimiter, at) - at);
    if (append) {
      recordFields_.clear();
      for (std::size_t from = 0;;) {
        const std::size_t next = text.find(delimiter, from);
        recordFields_.push_back(text.substr(from, next - from).substr(0, kept));
        if (next == std::string_view::npos) break;
        from = next + 1;
      }
      SetRecordFields(recordFields_);
    }
    if (missing) {
      Judge({}, false, line, record, true);
    } else if (field.size() > kept) {
      // As the reader hands it out: its start, marked truncated but with
      // --append, which keeps the fields as they came.
      Judge(field.substr(0, kept), !append, line, record);
    } else {
      Judge(field, false, line, record);
    }
  }

  // JudgeRecordLines for TSV or CSV rows without --normalise. A record
  // whose wanted field ends within the sixteen bytes from its start, with
  // nothing to escape in it (nor, with --append, in the record), as most
  // do, has its row built in place as a line's is (PutPlainRow); any
  // other record, and those near the end (which such reads would
  // overrun), through JudgeRecordLine.
  template <OutputFormat Format>
  std::uint64_t WriteRecordLinesAs(std::string_view lines, std::size_t wanted, std::size_t kept,
                                   std::uint64_t line, std::uint64_t& record) {
    constexpr char Separator = Format == OutputFormat::Csv ? ',' : '\t';
    constexpr TableFormat Table = Format == OutputFormat::Csv ? TableFormat::Csv : TableFormat::Tsv;
    constexpr auto Special1 = static_cast<signed char>(PrintableSpecials(Table)[0]);
    constexpr auto Special2 = static_cast<signed char>(PrintableSpecials(Table)[1]);
    const auto delimiter = static_cast<signed char>(options_.delimiter);
    const bool append = options_.append;
    const char* p = lines.data();
    const char* const end = p + lines.size();
    const std::uint64_t firstLine = line;
    // The numbers as text, counted on: the line before the first, the
    // records so far.
    LineNumberText lineText;
    lineText.Set(line - 1);
    LineNumberText recordText;
    recordText.Set(record);
    --line;
    // In locals while the loop runs, so that they stay in registers (a
    // row's stores might otherwise change them), as in WriteEachAs.
    std::uint64_t records = record;
    const char* tailSlots = tailSlots_.get();
    char* row = rows_.Room(PlainRowBytes + LineNumberBytes + filePrefix_.size());
    const char* rowsLimit = rows_.Limit();
    const std::string_view prefix = filePrefix_;
    const std::size_t rowBytes = PlainRowBytes + LineNumberBytes + prefix.size();
    const bool skipValid = options_.onlyInvalid;
    const bool skipInvalid = options_.onlyValid;
    // Counted in locals, which stay in registers, as in WriteEachAs.
    std::uint64_t inputs = 0;
    std::uint64_t invalid = 0;
    while (p < end) {
      ++line;
      lineText.Increment();
      const char* const start = p;
      if (*p == '\n' || (*p == '\r' && p[1] == '\n')) {
        p += *p == '\n' ? 1 : 2;  // a blank line is no record
        continue;
      }
      ++records;
      recordText.Increment();
      // The wanted field's start, after `wanted` delimiters in the line;
      // null where the record goes the other way.
      const char* field = p;
      for (std::size_t index = 0; index < wanted && field != nullptr;) {
        if (end - field < 16) {
          field = nullptr;
          break;
        }
        const words::Bytes16 bytes = words::Load16(field);
        const std::size_t cut = words::FirstLane((bytes == delimiter) | (bytes == '\n'));
        if (cut == 16) {
          field += 16;
        } else if (field[cut] == '\n') {
          field = nullptr;  // a record too short for the column
        } else {
          field += cut + 1;
          ++index;
        }
      }
      const char* newline = nullptr;
      std::size_t size = 16;
      words::Bytes16 bytes{};
      if (field != nullptr && end - field >= 17) {
        bytes = words::Load16(field);
        // Control characters (line endings among them) and bytes beyond
        // ASCII (negative) end what a row copies as it is, as do the
        // bytes a row escapes and the delimiter.
        size = words::FirstLane((bytes < 0x20) | (bytes == Special1) | (bytes == Special2) |
                       (bytes == delimiter));
        if (size < 16) {
          const char after = field[size];
          if (after == '\n') {
            newline = field + size;
          } else if (after == '\r' && field[size + 1] == '\n') {
            newline = field + size + 1;
          } else if (after != delimiter) {
            size = 16;
          }
        }
      }
      // Mostly the rest of a short line: sixteen bytes at a time while
      // they lie inside.
      for (const char* from = field != nullptr ? field : p;
           newline == nullptr && end - from >= 16; from += 16) {
        const std::size_t at = words::FirstLane(words::Load16(from) == '\n');
        if (at < 16) newline = from + at;
      }
      if (newline == nullptr) {
        const char* from = field != nullptr ? field : p;
        newline = static_cast<const char*>(
            std::memchr(from, '\n', static_cast<std::size_t>(end - from)));
      }
      p = newline + 1;
      const char* const stop = newline[-1] == '\r' ? newline - 1 : newline;
      std::size_t shape = IDShapeCount;  // none yet
      if (size < 16) {
        // Ten bytes of 0x20 to 0x7F.
        shape = size == static_cast<std::size_t>(IDLength) ? ShapeOfTenAscii(field)
                : size == 0                                  ? EmptyShape
                                                             : WrongLengthShape;
        const bool valid = ShapeResult(static_cast<IDShape>(shape)).valid();
        inputs += 1;
        invalid += static_cast<std::uint64_t>(!valid);
        if (LeftOut(valid, skipValid, skipInvalid)) continue;
      }
      const std::size_t length = static_cast<std::size_t>(stop - start);
      std::size_t tailSize = shape < IDShapeCount ? tailSizes_[shape] : 0;
      if (tailSize - 1 < TailSlotBytes && static_cast<std::size_t>(rowsLimit - row) <
                                              rowBytes + (append ? length + 16 : 0)) {
        rows_.Keep(row);
        PassRowsWhenMany();
        row = rows_.Room(rowBytes + (append ? length + 16 : 0));
        rowsLimit = rows_.Limit();
      }
      // --append: the record, each delimiter turned into the row's
      // separator, when nothing in it is escaped; sixteen bytes at a time,
      // the last copy running past what it keeps (the row overwrites it).
      char* at = row;
      if (append && tailSize - 1 < TailSlotBytes) {
        // A record longer than a field the reader keeps may hold one
        // that it cuts: the other way.
        if (length <= kept && end - start >= static_cast<std::ptrdiff_t>(length + 16)) {
          // Lanes of a chunk that hold the record's bytes.
          constexpr words::Bytes16 Lanes = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
          words::Bytes16 escaped{};
          const char* from = start;
          for (std::size_t left = length;; left -= 16, from += 16, at += 16) {
            const words::Bytes16 chunk = words::Load16(from);
            const words::Bytes16 delimiters = chunk == delimiter;
            const auto inside = static_cast<signed char>(left < 16 ? left : 16);
            escaped |= (((chunk >= 0) & (chunk < 0x20)) | (chunk == Special1) |
                        (chunk == Special2)) &
                       ~delimiters & (Lanes < inside);
            words::Store16(at, (chunk & ~delimiters) | (Separator & delimiters));
            if (left <= 16) {
              at += left;
              break;
            }
          }
          *at++ = Separator;
          if (words::FirstLane(escaped) < 16) tailSize = 0;  // the other way
        } else {
          tailSize = 0;
        }
      }
      if (tailSize - 1 >= TailSlotBytes) {
        // A record some other way: through the members.
        if (shape < IDShapeCount) {
          // Counted above; JudgeRecordLine counts it again.
          inputs -= 1;
          invalid -= ShapeResult(static_cast<IDShape>(shape)).valid() ? 0 : 1;
        }
        lineText_ = lineText;
        lastLine_ = line;
        rows_.Keep(row);
        JudgeRecordLine({start, length}, wanted, kept, line, records);
        row = rows_.Room(rowBytes);
        rowsLimit = rows_.Limit();
        tailSlots = tailSlots_.get();
        continue;
      }
      if (!prefix.empty()) std::memcpy(at, prefix.data(), prefix.size());
      row = PutPlainRow<Separator>(at + prefix.size(), lineText, &recordText, bytes, size,
                                   tailSlots + shape * TailSlotBytes, tailSize);
    }
    lineText_ = lineText;
    lastLine_ = line;
    record = records;
    rows_.Keep(row);
    inputs_ += inputs;
    invalid_ += invalid;
    return line - firstLine + 1;
  }

  // Rows for whole lines, numbered on from `before`; returns how many.
  std::uint64_t WriteEach(std::string_view lines, std::uint64_t before) {
    return options_.format == OutputFormat::Csv ? WriteEachAs<OutputFormat::Csv>(lines, before)
                                                : WriteEachAs<OutputFormat::Tsv>(lines, before);
  }

  void WriteOne(std::string_view text, std::uint64_t number) {
    const IDShape shape = CheckIDShape(text);
    Tally(shape);
    Row(text, shape, number);
  }

  void Finish() {
    PassRows();
    if (!Counting()) return;
    for (std::size_t shape = 0; shape < shapes_.size(); ++shape) {
      const std::uint64_t count = shapes_[shape];
      if (count == 0) continue;
      const IDCheck& check = ShapeResult(static_cast<IDShape>(shape));
      inputs_ += count;
      if (!check.valid()) invalid_ += count;
      reasons_[static_cast<std::size_t>(check.reason)] += count;
      if (check.kind) kinds_[static_cast<std::size_t>(*check.kind)] += count;
      if (check.place) places_[*check.place] += count;
    }
    if (options_.quiet) return;
    if (options_.summaryJson) {
      WriteSummaryObject();
      return;
    }
    static constexpr std::string_view Columns[] = {"group", "name", "count"};
    RowWriter rows(out_, options_.format, {std::begin(Columns), std::end(Columns)});
    rows.Header();
    auto row = [&](std::string_view group, std::string_view name, std::uint64_t count) {
      rows.Begin();
      rows.Text(group);
      rows.Text(name);
      rows.Number(count);
      rows.End();
    };
    row("total", "inputs", inputs_);
    row("total", "valid", inputs_ - invalid_);
    row("total", "invalid", invalid_);
    for (const IDReason reason : AllReasons) {
      row("reason", ReasonName(reason), reasons_[static_cast<std::size_t>(reason)]);
    }
    for (const IDKind kind : AllKinds) {
      row("kind", KindName(kind), kinds_[static_cast<std::size_t>(kind)]);
    }
    for (int place = 0; place < RegionCount; ++place) {
      const std::uint64_t count = places_[static_cast<std::size_t>(place)];
      if (count == 0) continue;
      const char letter = LetterAt(place);
      row("place", std::string_view(&letter, 1), count);
    }
  }

  std::uint64_t Invalid() const noexcept { return invalid_; }

 private:
  // --summary --format json: the counts as one object, by group.
  void WriteSummaryObject() {
    std::string& text = out_.Text();
    const auto member = [&](std::string_view name, std::uint64_t count, bool first) {
      if (!first) text.push_back(',');
      AppendJsonString(text, name);
      text.push_back(':');
      text.append(std::to_string(count));
    };
    text.push_back('{');
    member("inputs", inputs_, true);
    member("valid", inputs_ - invalid_, false);
    member("invalid", invalid_, false);
    text.append(",\"reasons\":{");
    bool first = true;
    for (const IDReason reason : AllReasons) {
      member(ReasonName(reason), reasons_[static_cast<std::size_t>(reason)], first);
      first = false;
    }
    text.append("},\"kinds\":{");
    first = true;
    for (const IDKind kind : AllKinds) {
      member(KindName(kind), kinds_[static_cast<std::size_t>(kind)], first);
      first = false;
    }
    text.append("},\"places\":{");
    first = true;
    for (int place = 0; place < RegionCount; ++place) {
      const std::uint64_t count = places_[static_cast<std::size_t>(place)];
      if (count == 0) continue;
      const char letter = LetterAt(place);
      member(std::string_view(&letter, 1), count, first);
      first = false;
    }
    text.append("}}\n");
    out_.Commit();
  }

 private:
  // One counter for each shape a result can take: one increment a line, no
  // branch; Finish adds them up by reason, kind and place.
  using Shapes = std::array<std::uint64_t, IDShapeCount>;

  // Counts every line of `lines` (whole lines); returns how many there were.
  // A line that ends in "\n" within the sixteen bytes from its start, with
  // nothing below 0x20 or beyond ASCII before, as most do, is found and
  // measured by one vector of those bytes; any other line, and the last
  // few (which such a read would overrun), as ForEachLineOf finds them.
  static std::uint64_t CountEach(Shapes& shapes, std::string_view lines) noexcept {
    // The counters by value: a count kept through a reference would be
    // read and written back in memory for every line.
    std::uint64_t* const counts = shapes.data();
    const char* p = lines.data();
    const char* const end = p + lines.size();
    std::uint64_t count = 0;
    for (; end - p >= 16; ++count) {
      const std::size_t size = words::FirstLane(words::Load16(p) < 0x20);
      if (size < 16 && p[size] == '\n') {
        ++counts[size == static_cast<std::size_t>(IDLength) ? CheckTenAsciiShape(p)
                 : size == 0                                  ? EmptyShape
                                                              : WrongLengthShape];
        p += size + 1;
        continue;
      }
      const auto* newline =
          static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      ++counts[CheckIDShape(LineBefore(p, newline))];
      p = newline + 1;
    }
    ForEachLineOf(std::string_view(p, static_cast<std::size_t>(end - p)),
                  [counts, &count](std::string_view text) {
                    ++counts[CheckIDShape(text)];
                    ++count;
                  });
    return count;
  }

  // How many lines whole lines hold, and how many of them are blank ("\n"
  // or "\r\n" alone, which CSV passes over), in one pass.
  struct LineCounts {
    std::uint64_t lines = 0;
    std::uint64_t blank = 0;
  };
  static LineCounts CountLinesAndBlanks(std::string_view lines) noexcept {
    LineCounts counts;
    const char* p = lines.data();
    const char* const end = p + lines.size();
    // After a line's LF: another LF, or CR LF.
    const auto blankAt = [&](const char* at) {
      return (at < end && *at == '\n') || (end - at >= 2 && at[0] == '\r' && at[1] == '\n');
    };
    if (blankAt(p)) ++counts.blank;
    while (end - p >= 18) {
      // Each lane counts newlines up to 255 before the lanes are added up,
      // as in words::CountOf.
      words::LaneCounts newlines{};
      for (int block = 0; block < 255 && end - p >= 18; ++block, p += 16) {
        const words::Bytes16 here = words::Load16(p) == '\n';
        const words::Bytes16 next = words::Load16(p + 1);
        const words::Bytes16 after = words::Load16(p + 2);
        newlines -= reinterpret_cast<words::LaneCounts>(here);  // a match is -1
        const words::Bytes16 blank = here & ((next == '\n') | ((next == '\r') & (after == '\n')));
        std::uint64_t low;
        std::uint64_t high;
        words::SplitLanes(blank, low, high);
        // Mostly none.
        if ((low | high) != 0) {
          counts.blank += static_cast<std::uint64_t>(std::popcount(low) + std::popcount(high)) / 8;
        }
      }
      counts.lines += words::SumOfLanes(newlines);
    }
    for (; p < end; ++p) {
      if (*p != '\n') continue;
      ++counts.lines;
      if (blankAt(p + 1)) ++counts.blank;
    }
    return counts;
  }

  // Only the counts, no rows: --summary and --quiet.
  bool Counting() const noexcept { return options_.summary || options_.quiet; }
  // --only-invalid and --only-valid leave a row out.
  bool Skips(bool valid) const noexcept {
    return valid ? options_.onlyInvalid : options_.onlyValid;
  }

  // Whether --only-invalid (`skipValid`) or --only-valid (`skipInvalid`)
  // leaves out a row of this verdict, without a branch on the verdict: on
  // a mix of good and bad inputs it would be mispredicted often, while
  // this is nearly always false.
  static bool LeftOut(bool valid, bool skipValid, bool skipInvalid) noexcept {
    return static_cast<bool>((static_cast<unsigned>(valid) & static_cast<unsigned>(skipValid)) |
                             (static_cast<unsigned>(!valid) & static_cast<unsigned>(skipInvalid)));
  }

  void Tally(IDShape shape) noexcept {
    ++inputs_;
    invalid_ += ShapeResult(shape).valid() ? 0 : 1;
  }

  // WriteEach for one format. A line that ends within the sixteen bytes
  // from its start, as most do, is found, checked for bytes to escape,
  // copied and upper-cased in one vector of those bytes, and its row built
  // in place; any other line goes through Row, and the last few (which
  // such a read would overrun) through WriteOne.
  template <OutputFormat Format>
  std::uint64_t WriteEachAs(std::string_view lines, std::uint64_t before) {
    constexpr char Separator = Format == OutputFormat::Csv ? ',' : '\t';
    // Besides control characters, the bytes a field escapes.
    constexpr TableFormat Table = Format == OutputFormat::Csv ? TableFormat::Csv : TableFormat::Tsv;
    // Signed, as the lanes of the vector they are compared with are.
    constexpr auto Special1 = static_cast<signed char>(PrintableSpecials(Table)[0]);
    constexpr auto Special2 = static_cast<signed char>(PrintableSpecials(Table)[1]);
    const char* p = lines.data();
    const char* const end = p + lines.size();
    std::uint64_t number = before;
    if (before + lines.size() <= LineNumberText::Largest) {
      if (lastLine_ != before) {
        lineText_.Set(before);
        lastLine_ = before;
      }
      // In locals while the loop runs, so that they stay in registers
      // (a row's stores might otherwise change them); back in the members
      // before anything else writes a row.
      LineNumberText lineText = lineText_;
      char* row = rows_.Room(PlainRowBytes + filePrefix_.size());
      const char* rowsLimit = rows_.Limit();
      const char* tailSlots = tailSlots_.get();
      const std::string_view prefix = filePrefix_;
      const std::size_t rowBytes = PlainRowBytes + prefix.size();
      const bool skipValid = options_.onlyInvalid;
      const bool skipInvalid = options_.onlyValid;
      std::uint64_t invalid = 0;
      // A row the other way, through the members.
      const auto otherRow = [&](std::string_view text, IDShape shape) {
        lineText_ = lineText;
        lastLine_ = number;
        rows_.Keep(row);
        Row(text, shape, number);
        row = rows_.Room(rowBytes);
        rowsLimit = rows_.Limit();
        tailSlots = tailSlots_.get();
      };
      while (end - p >= 16) {
        ++number;
        lineText.Increment();
        const words::Bytes16 bytes = words::Load16(p);
        // The first control character (which covers the line ending and
        // any byte the row would escape), special or byte beyond ASCII
        // (negative, so below 0x20 too) ends what a plain row can copy as
        // it is.
        const std::size_t size =
            words::FirstLane((bytes < 0x20) | (bytes == Special1) | (bytes == Special2));
        // Where the next line starts, once this one is known to end at
        // `size` with "\n" or "\r\n".
        const char* next = p + size + 1;
        if (size == 16 || (p[size] != '\n' && (p[size] != '\r' || *next++ != '\n'))) {
          const auto* newline = static_cast<const char*>(
              std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
          const std::string_view text = LineBefore(p, newline);
          const IDShape shape = CheckIDShape(text);
          invalid += ShapeResult(shape).valid() ? 0 : 1;
          otherRow(text, shape);
          p = newline + 1;
          continue;
        }
        const std::string_view text(p, size);
        p = next;
        // ASCII only, so the size is the length in characters.
        const IDShape shape = size == static_cast<std::size_t>(IDLength)
                                  ? CheckTenAsciiShape(text.data())
                              : size == 0 ? EmptyShape
                                          : WrongLengthShape;
        const bool valid = ShapeResult(shape).valid();
        invalid += static_cast<std::uint64_t>(!valid);
        if (LeftOut(valid, skipValid, skipInvalid)) continue;
        const std::size_t tailSize = tailSizes_[shape];
        if (tailSize - 1 >= TailSlotBytes) {
          // A tail not rendered yet, or too long for its slot.
          otherRow(text, shape);
          continue;
        }
        if (static_cast<std::size_t>(rowsLimit - row) < rowBytes) {
          rows_.Keep(row);
          row = rows_.Room(rowBytes);
          rowsLimit = rows_.Limit();
        }
        std::memcpy(row, prefix.data(), prefix.size());
        row = PutPlainRow<Separator>(row + prefix.size(), lineText, nullptr, bytes, size,
                                     tailSlots + std::size_t{shape} * TailSlotBytes, tailSize);
      }
      lineText_ = lineText;
      lastLine_ = number;
      rows_.Keep(row);
      invalid_ += invalid;
      inputs_ += number - before;
    }
    ForEachLineOf(std::string_view(p, static_cast<std::size_t>(end - p)),
                  [&](std::string_view text) { WriteOne(text, ++number); });
    return number - before;
  }

  // CheckTenAsciiShape out of line, for the CSV record loop: inlined,
  // the check's registers crowd out the loop's, which then keeps more of
  // them in memory (slower, measured).
  [[gnu::noinline]] static IDShape ShapeOfTenAscii(const char* bytes) noexcept {
    return CheckTenAsciiShape(bytes);
  }

  // Puts the usual row of a line of `size` bytes (below sixteen), the
  // start of `bytes`, with nothing to escape, at `row`, with copies of
  // fixed size that run past what they keep; returns where it ends. A CSV
  // record's row has its number (`record`) after the line's.
  template <char Separator>
  static char* PutPlainRow(char* row, const LineNumberText& number, const LineNumberText* record,
                           words::Bytes16 bytes, std::size_t size, const char* tail,
                           std::size_t tailSize) noexcept {
    char* input = row + number.Put(row) + 1;
    input[-1] = Separator;
    if (record != nullptr) {
      input += record->Put(input) + 1;
      input[-1] = Separator;
    }
    words::Store16(input, bytes);
    char* const id = input + size + 1;
    id[-1] = Separator;
    words::Store16(id, words::UpperCaseAscii(bytes));
    char* end = id + size;
    // Nearly every tail fits in the slot's first 80 bytes.
    constexpr std::size_t Most = 80;
    std::memcpy(end, tail, Most);
    if (tailSize > Most) std::memcpy(end + Most, tail + Most, TailSlotBytes - Most);
    end += tailSize;
    *end++ = '\n';
    return end;
  }

  // The row of a counted line, unless --only-invalid leaves it out.
  void Row(std::string_view text, IDShape shape, std::uint64_t number) {
    if (Skips(ShapeResult(shape).valid()) ||
        WritePlainRow(text, shape, number)) {
      return;
    }
    WriteCarefulRow(text, shape, Context(number));
  }

  // The usual TSV or CSV row, built in place: an input with nothing to
  // escape, so that "input" is copied and "id" is its upper-cased copy.
  // False (and nothing written) for any other input.
  bool WritePlainRow(std::string_view text, IDShape shape, std::uint64_t line,
                     std::uint64_t record = 0) {
    const std::size_t tailSize = PlainTailSize(shape);
    if (tailSize == 0) return false;
    const std::size_t size = text.size();
    // Copies of fixed size run past what they keep; the room allows for it.
    char* row = rows_.Room(recordPrefix_.size() + filePrefix_.size() + 2 * LineNumberBytes +
                           2 * size + TailSlotBytes + 8);
    std::memcpy(row, recordPrefix_.data(), recordPrefix_.size());
    row += recordPrefix_.size();
    std::memcpy(row, filePrefix_.data(), filePrefix_.size());
    row += filePrefix_.size();
    char* input = row + PutLineNumber(row, line) + 1;
    input[-1] = separator_;
    if (record > 0) {
      input = std::to_chars(input, input + LineNumberBytes, record).ptr + 1;
      input[-1] = separator_;
    }
    char* const id = input + size + 1;
    id[-1] = separator_;
    if (!CopyInputAndId(text, input, id)) return false;
    char* end = id + size;
    std::memcpy(end, TailSlot(shape), TailSlotBytes);
    end += tailSize;
    *end++ = '\n';
    rows_.Keep(end);
    return true;
  }

  // Any other row, put together apart and then added to the rows in place
  // (a verifier of the second thread gathers its rows in memory: passing
  // them on at each such row would copy them all once more).
  void WriteCarefulRow(std::string_view shown, IDShape shape, const ReportContext& context) {
    std::string& text = carefulRow_;
    text.clear();
    if (options_.format == OutputFormat::Jsonl) {
      if (recordPrefix_.empty()) {
        AppendJsonReport(text, shown, ShapeResult(shape), context);
      } else {
        // The record's fields first, then the report's keys.
        text.append(recordPrefix_);
        const std::size_t start = text.size();
        AppendJsonReport(text, shown, ShapeResult(shape), context);
        text.erase(start, 1);
      }
    } else {
      text.append(recordPrefix_);
      AppendTableReportHead(text, table_, shown, context);
      text.append(CarefulTail(shape, context));
    }
    text.push_back('\n');
    char* const row = rows_.Room(text.size());
    std::memcpy(row, text.data(), text.size());
    rows_.Keep(row + text.size());
    PassRowsWhenMany();
  }

  // The context of a row about line `line` of the current input.
  ReportContext Context(std::uint64_t line) const noexcept {
    ReportContext context;
    context.file = file_;
    context.line = line;
    return context;
  }

  // Hands the rows in place on once they are many, so that memory stays
  // the same however many there are; a helper's rows wait for the first
  // thread, which takes them all at once (handing them on to the helper's
  // output in memory would only copy them).
  void PassRowsWhenMany() {
    if (!gathers_ && rows_.Size() >= OutputBuffer::FlushBytes) PassRows();
  }

  // Hands the rows in place on to the output.
  void PassRows() {
    const std::string_view rows = rows_.View();
    // Taken out first: a failed write drops them, as it drops the output's
    // pending text, and the error is told once.
    rows_.Clear();
    PassOn(out_, rows);
  }

  // Appends `bytes` to `out`; a large block goes straight to the file
  // after the pending text, without a copy.
  static void PassOn(OutputBuffer& out, std::string_view bytes) {
    // Below this a copy costs less than the system call it saves.
    constexpr std::size_t CopiedBytes = 64 * 1024;
    if (bytes.size() < CopiedBytes) {
      out.Append(bytes);
      out.Commit();
    } else {
      out.WriteThrough(bytes);
    }
  }

  // Writes `text` at `input` and its upper-cased copy at `id`, eight bytes
  // at a time; false when a byte may need escaping.
  bool CopyInputAndId(std::string_view text, char* input, char* id) const noexcept {
    const std::size_t size = text.size();
    if (size < 8) {
      unsigned char special = 0;
      for (std::size_t i = 0; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        special |= escapes_[byte];
        input[i] = text[i];
        id[i] = UpperAscii(text[i]);
      }
      return special == 0;
    }
    std::uint64_t special = 0;
    // The last word overlaps the one before when the size is no multiple
    // of eight.
    for (std::size_t at = 0;; at += 8) {
      if (at + 8 > size) at = size - 8;
      std::uint64_t word;
      std::memcpy(&word, text.data() + at, sizeof word);
      // Control characters cover the tab, line breaks and NUL; any of
      // them sends the row the careful way.
      special |= BytesBelow(word, 0x20) | BytesEqual(word, special1_) |
                 BytesEqual(word, special2_);
      std::memcpy(input + at, &word, sizeof word);
      const std::uint64_t upper = UpperAsciiBytes(word);
      std::memcpy(id + at, &upper, sizeof upper);
      if (at + 8 == size) break;
    }
    return special == 0;
  }

  // Writes the line number's digits at `to` (and up to LineNumberBytes in
  // all, for the row to overwrite); returns how many digits. Lines mostly
  // come one after another, so the text is counted on from the last one.
  std::size_t PutLineNumber(char* to, std::uint64_t line) noexcept {
    if (line > LineNumberText::Largest) {
      lastLine_ = line;
      return static_cast<std::size_t>(std::to_chars(to, to + LineNumberBytes, line).ptr - to);
    }
    if (line != lastLine_) {
      if (line == lastLine_ + 1) {
        lineText_.Increment();
      } else {
        lineText_.Set(line);
      }
      lastLine_ = line;
    }
    return lineText_.Put(to);
  }

  static std::array<unsigned char, 256> EscapeTable(OutputFormat format) {
    std::array<unsigned char, 256> table{};
    for (const char c : SpecialTableBytes(TableFormatOf(format))) {
      table[static_cast<unsigned char>(c)] = 1;
    }
    return table;
  }

  // The plain row's fields after "id" for a shape, rendered when first
  // needed into a slot of TailSlotBytes that rows copy whole; its size,
  // or 0 when it does not fit.
  std::size_t PlainTailSize(IDShape shape) {
    std::size_t size = tailSizes_[shape];
    if (size == 0) {
      std::string text;
      AppendTableReportTail(text, table_, ShapeResult(shape));
      if (!tailSlots_) tailSlots_.reset(new char[IDShapeCount * TailSlotBytes]);
      size = text.size() <= TailSlotBytes ? text.size() : TailTooLong;
      std::memcpy(TailSlot(shape), text.data(), std::min(text.size(), TailSlotBytes));
      tailSizes_[shape] = static_cast<std::uint8_t>(size);
    }
    return size == TailTooLong ? 0 : size;
  }
  char* TailSlot(IDShape shape) const noexcept {
    return tailSlots_.get() + std::size_t{shape} * TailSlotBytes;
  }

  // The fields after "id" for the careful rows, which may carry notes of
  // their own: kept for every shape and context once rendered.
  std::string_view CarefulTail(IDShape shape, const ReportContext& context) {
    const std::size_t notes = (context.normalised ? 1 : 0) | (context.inputTruncated ? 2 : 0) |
                              (context.missingField ? 4 : 0);
    if (carefulTails_.empty()) carefulTails_.resize(8 * IDShapeCount);
    std::string& tail = carefulTails_[8 * std::size_t{shape} + notes];
    if (tail.empty()) AppendTableReportTail(tail, table_, ShapeResult(shape), context);
    return tail;
  }

  IDShape CheckNormalised(std::string_view text, bool& changed) {
    changed = Normalise(text, normalised_);
    return CheckIDShape(normalised_);
  }

  const VerifyOptions& options_;
  OutputBuffer& out_;
  TableFormat table_;
  std::string normalised_;
  std::uint64_t inputs_ = 0;
  std::uint64_t invalid_ = 0;
  std::array<std::uint64_t, AllReasons.size()> reasons_{};
  std::array<std::uint64_t, AllKinds.size()> kinds_{};
  std::array<std::uint64_t, RegionCount> places_{};
  Shapes shapes_{};
  // With more than one input: the current one's name, and its field with
  // the separator after it, which begins every TSV or CSV row.
  std::optional<std::string_view> file_;
  std::string filePrefix_;
  // --append: the current record's fields, before its verdict.
  std::string recordPrefix_;
  std::vector<std::string_view> recordFields_;
  // The careful row being put together.
  std::string carefulRow_;
  bool started_ = false;

  std::array<unsigned char, 256> escapes_;
  // The longest line number, and what PutLineNumber may write.
  static constexpr std::size_t LineNumberBytes = 24;
  LineNumberText lineText_;
  std::uint64_t lastLine_ = 0;  // the number lineText_ holds

  // Rows put in place, not yet handed on to the output.
  RowSpace rows_;
  // A helper of the second thread: its rows stay in place until the first
  // thread takes them.
  bool gathers_ = false;
  char separator_;
  // Besides control characters, the bytes a row escapes.
  unsigned char special1_;
  unsigned char special2_;

  // Slots of the plain rows' tails, by shape (the longest usual tail is
  // about 110 bytes), and their sizes: 0 until rendered, TailTooLong for
  // one that takes the careful way.
  static constexpr std::size_t TailSlotBytes = 128;
  static constexpr std::size_t TailTooLong = 255;
  // The most a row of PutPlainRow takes, what its copies of fixed size
  // write past its end included.
  static constexpr std::size_t PlainRowBytes = LineNumberBytes + 2 * 16 + TailSlotBytes + 8;
  std::unique_ptr<char[]> tailSlots_;
  std::array<std::uint8_t, IDShapeCount> tailSizes_{};
  std::vector<std::string> carefulTails_;
};


}  // namespace talvenor::cli
