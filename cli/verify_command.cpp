#include "verify_command.hpp"

#include "byte_source.hpp"
#include "byte_words.hpp"
#include "command_error.hpp"
#include "csv_reader.hpp"
#include "line_reader.hpp"
#include "normalise.hpp"
#include "progress.hpp"
#include "second_thread.hpp"

#include "talvenor/id_check.hpp"
#include "talvenor/id_report.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>

namespace talvenor::cli {

namespace {

// What is shown of an input too long to keep whole.
constexpr std::size_t ShownBytesOfTruncated = 1024;

constexpr std::array AllReasons = {
    IDReason::Ok,       IDReason::Empty,           IDReason::WrongLength,
    IDReason::BadLetter, IDReason::BadForm, IDReason::ImpossibleSecond,
    IDReason::BadChecksum};
constexpr std::array AllKinds = {IDKind::National, IDKind::Resident,
                                 IDKind::ResidentOld};

// Where the first line ending at or after `at` ends, in whole lines (the
// last byte is a newline); all of them when `at` is past the end.
std::size_t AfterNewlineFrom(std::string_view lines, std::size_t at) noexcept {
  return at >= lines.size() ? lines.size() : lines.find('\n', at) + 1;
}

// Works through the reader's lines on two threads. The whole lines it holds
// go a piece of at most `pieceBytes` at a time, each split in two halves at
// a newline: theirWork(theirs, mine, before) works on the second half on
// the second thread while mineWork(mine, before) works on the first here;
// `before` counts the lines before the piece, and each returns how many
// lines it had. Once the second half is done, and before anything after it,
// theirsDone() runs here. A line not whole in the buffer goes to
// single(line) on its own. The reader reads on meanwhile: lines it took
// stay valid across the next take.
template <class Single, class MineWork, class TheirWork, class TheirsDone>
void ShareLines(LineReader& reader, Line& line, Progress& progress, std::uint64_t& count,
                std::uint64_t bytesBefore, std::size_t pieceBytes, Single&& single,
                MineWork&& mineWork, TheirWork&& theirWork, TheirsDone&& theirsDone) {
  // Below this half of a piece is not worth handing over.
  constexpr std::size_t HalfWorthSharing = 64 * 1024;
  SecondThread second;
  std::uint64_t theirLines = 0;
  bool theirsRunning = false;
  const auto finishTheirs = [&] {
    if (!theirsRunning) return;
    second.Wait();
    theirsRunning = false;
    theirsDone();
    reader.CountTakenLines(theirLines);
    count += theirLines;
  };
  for (;;) {
    const std::string_view lines = reader.TakeWholeLines();
    if (lines.empty()) {
      finishTheirs();
      if (!reader.Next(line)) break;
      single(line);
      progress.Tick(++count, bytesBefore + reader.BytesRead());
      continue;
    }
    for (std::string_view rest = lines; !rest.empty();) {
      const std::string_view piece = rest.substr(0, AfterNewlineFrom(rest, pieceBytes));
      rest.remove_prefix(piece.size());
      std::string_view mine = piece;
      std::string_view theirs;
      if (piece.size() >= 2 * HalfWorthSharing) {
        mine = piece.substr(0, AfterNewlineFrom(piece, piece.size() / 2));
        theirs = piece.substr(mine.size());
      }
      finishTheirs();
      const std::uint64_t before = reader.LinesRead();
      if (!theirs.empty()) {
        second.Start([&theirWork, &theirLines, theirs, mine, before] {
          theirLines = theirWork(theirs, mine, before);
        });
        theirsRunning = true;
      }
      const std::uint64_t myLines = mineWork(mine, before);
      reader.CountTakenLines(myLines);
      count += myLines;
    }
    progress.TickBlock(count, bytesBefore + reader.BytesRead());
  }
}

// A line number as decimal text, counted on by one without dividing. The
// number's sixteen digits, leading zeros included, are bytes of 0xF6 plus
// the digit in two words, units lowest: adding one to such a word carries
// from digit to digit as in any integer, a 9 (0xFF) wrapping to 0x00,
// which is then set back to 0xF6 (a zero digit).
class LineNumberText {
 public:
  static constexpr std::uint64_t Largest = 9'999'999'999'999'999;

  // Any number from 1 to Largest.
  void Set(std::uint64_t number) noexcept {
    number_ = number;
    digits_ = 1;
    nextPower_ = 10;
    while (number >= nextPower_) {
      ++digits_;
      nextPower_ *= 10;
    }
    low_ = high_ = 0;
    for (int i = 0; i < 8; ++i, number /= 10) low_ |= (0xF6 + number % 10) << (8 * i);
    for (int i = 0; i < 8; ++i, number /= 10) high_ |= (0xF6 + number % 10) << (8 * i);
  }

  // One more, up to Largest.
  void Increment() noexcept {
    const std::uint64_t low = low_ + 1;
    high_ = Unwrapped(high_ + (low == 0 ? 1 : 0));
    low_ = Unwrapped(low);
    if (++number_ == nextPower_) {
      ++digits_;
      nextPower_ *= 10;
    }
  }

  // Writes the digits at `to`, and zeros after them up to sixteen bytes;
  // returns how many digits.
  std::size_t Put(char* to) const noexcept {
    // Most significant digit lowest, as the bytes go in memory.
    const std::uint64_t low = Reversed(low_ - Bias);
    if (digits_ <= 8) {
      words::StoreLittleEndian(to, low >> (8 * (8 - digits_)));
      words::StoreLittleEndian(to + 8, 0);
    } else {
      const std::uint64_t high = Reversed(high_ - Bias);
      const std::size_t skip = 8 * (16 - digits_);
      words::StoreLittleEndian(to, skip == 0 ? high : (high >> skip) | (low << (64 - skip)));
      words::StoreLittleEndian(to + 8, low >> skip);
    }
    return digits_;
  }

 private:
  // From a byte of 0xF6 + digit to the digit's character.
  static constexpr std::uint64_t Bias = words::EveryByte(0xF6 - '0');

  // Bytes that wrapped to 0x00 (the only ones with the high bit clear)
  // back to 0xF6.
  static std::uint64_t Unwrapped(std::uint64_t word) noexcept {
    return word | (((~word & words::HighBits) >> 7) * 0xF6);
  }

  static std::uint64_t Reversed(std::uint64_t word) noexcept { return __builtin_bswap64(word); }

  std::uint64_t low_ = 0;   // the last eight digits
  std::uint64_t high_ = 0;  // the eight before them
  std::uint64_t number_ = 0;
  std::uint64_t nextPower_ = 10;
  std::size_t digits_ = 1;
};

// Judges inputs one at a time and writes or counts the results.
class Verifier {
 public:
  Verifier(const VerifyOptions& options, OutputBuffer& out)
      : options_(options),
        out_(out),
        table_(TableFormatOf(options.format)),
        upper_(UpperTable()),
        escapes_(EscapeTable(options.format)),
        separator_(options.format == OutputFormat::Csv ? ',' : '\t'),
        special1_(options.format == OutputFormat::Csv ? ',' : '\\'),
        special2_(options.format == OutputFormat::Csv ? '"' : '\\') {}

  // Gives back the room rows were not put in (see Room), so that the
  // output holds only rows, also when an error ends the command early.
  ~Verifier() {
    if (roomStart_ != nullptr) {
      out_.Text().resize(static_cast<std::size_t>(roomStart_ - out_.Text().data()));
    }
  }
  Verifier(const Verifier&) = delete;
  Verifier& operator=(const Verifier&) = delete;

  void Start() {
    if (options_.summary) return;
    if (options_.format != OutputFormat::Jsonl) {
      AppendTableHeader(out_.Text(), table_, true);
      out_.Append('\n');
    }
  }

  void Judge(std::string_view text, bool truncated, std::uint64_t line) {
    bool changed = false;
    const IDCheck check = truncated            ? TooLong()
                          : options_.normalise ? CheckNormalised(text, changed)
                                               : CheckID(text);
    if (options_.summary) {
      Count(check);
      return;
    }
    ++inputs_;
    invalid_ += check.valid() ? 0 : 1;
    if (options_.onlyInvalid && check.valid()) return;
    if (options_.format != OutputFormat::Jsonl && !truncated && !options_.normalise &&
        WritePlainRow(text, check, line)) {
      return;
    }
    // What follows appends to the output.
    CloseRoom();
    ReportContext context;
    context.line = line;
    context.normalised = changed;
    if (options_.normalise && !truncated) context.checked = normalised_;
    context.inputTruncated = truncated;
    const std::string_view shown =
        truncated ? CutAtCharacter(text, ShownBytesOfTruncated) : text;
    if (options_.format == OutputFormat::Jsonl) {
      AppendJsonReport(out_.Text(), shown, check, context);
    } else {
      AppendTableReportHead(out_.Text(), table_, shown, context);
      out_.Append(Tail(check, context));
    }
    out_.Append('\n');
    out_.Commit();
  }

  // --summary without --normalise: only the counts, in a loop of its own
  // (the hot loop of a summary over millions of lines). The second thread
  // counts its halves into counters of its own.
  void CountLines(LineReader& reader, Line& line, Progress& progress,
                  std::uint64_t& count, std::uint64_t bytesBefore) {
    Shapes theirShapes{};
    ShareLines(
        reader, line, progress, count, bytesBefore, std::numeric_limits<std::size_t>::max(),
        [&](const Line& one) { Count(one.truncated ? TooLong() : CheckID(one.text)); },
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
          return WriteEach(mine, lineOffset + before);
        },
        [&](std::string_view theirs, std::string_view mine, std::uint64_t before) {
          const auto myLines = static_cast<std::uint64_t>(std::count(mine.begin(), mine.end(), '\n'));
          const std::uint64_t theirLines = helper.WriteEach(theirs, lineOffset + before + myLines);
          helper.CloseRoom();
          return theirLines;
        },
        [&] {
          CloseRoom();
          out_.Append(helperOut.Text());
          helperOut.Text().clear();
          out_.Commit();
        });
    inputs_ += helper.inputs_;
    invalid_ += helper.invalid_;
  }

  // Rows for whole lines, numbered on from `before`; returns how many.
  std::uint64_t WriteEach(std::string_view lines, std::uint64_t before) {
    std::uint64_t number = before;
    ForEachLineOf(lines, [&](std::string_view text) { WriteOne(text, ++number); });
    return number - before;
  }

  void WriteOne(std::string_view text, std::uint64_t number) {
    const IDCheck check = CheckID(text);
    ++inputs_;
    invalid_ += check.valid() ? 0 : 1;
    if ((options_.onlyInvalid && check.valid()) || WritePlainRow(text, check, number)) {
      return;
    }
    // Judge counts again: take this one back.
    --inputs_;
    invalid_ -= check.valid() ? 0 : 1;
    Judge(text, false, number);
  }

  void Count(const IDCheck& check) noexcept { CountInto(shapes_, check); }

  void Finish() {
    CloseRoom();
    if (!options_.summary) return;
    for (std::size_t shape = 0; shape < shapes_.size(); ++shape) {
      const std::uint64_t count = shapes_[shape];
      const std::size_t reason = shape / (ShapeKinds * ShapePlaces);
      const std::size_t kind = shape / ShapePlaces % ShapeKinds;
      const std::size_t place = shape % ShapePlaces;
      inputs_ += count;
      if (static_cast<IDReason>(reason) != IDReason::Ok) invalid_ += count;
      reasons_[reason] += count;
      if (kind > 0) kinds_[kind - 1] += count;
      if (place > 0) places_[place - 1] += count;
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
  // Kinds and places with one more for none.
  static constexpr std::size_t ShapeKinds = AllKinds.size() + 1;
  static constexpr std::size_t ShapePlaces = RegionCount + 1;
  // One counter for each shape (reason, kind, place) a result can take:
  // one increment a line, no branch; Finish adds them up.
  using Shapes = std::array<std::uint64_t, AllReasons.size() * ShapeKinds * ShapePlaces>;

  static void CountInto(Shapes& shapes, const IDCheck& check) noexcept {
    const std::size_t kind = check.kind ? static_cast<std::size_t>(*check.kind) + 1 : 0;
    const std::size_t place = check.place ? std::size_t{*check.place} + 1 : 0;
    ++shapes[(static_cast<std::size_t>(check.reason) * ShapeKinds + kind) * ShapePlaces +
             place];
  }

  // Counts every line of `lines` (whole lines); returns how many there were.
  static std::uint64_t CountEach(Shapes& shapes, std::string_view lines) noexcept {
    std::uint64_t count = 0;
    ForEachLineOf(lines, [&](std::string_view text) {
      CountInto(shapes, CheckID(text));
      ++count;
    });
    return count;
  }

  // An input longer than the reader keeps: far more than ten characters,
  // whatever normalising would drop.
  static IDCheck TooLong() noexcept {
    // A constant, so that every copy has the same bytes (see Tail).
    static constexpr IDCheck WrongLength = [] {
      IDCheck check;
      check.reason = IDReason::WrongLength;
      return check;
    }();
    return WrongLength;
  }

  // The usual TSV or CSV row, built in place: an input with nothing to
  // escape, so that "input" is copied and "id" is its upper-cased copy.
  // False (and nothing written) for any other input.
  bool WritePlainRow(std::string_view text, const IDCheck& check, std::uint64_t line) {
    const std::string_view tail = Tail(check, ReportContext{});
    const std::size_t size = text.size();
    // Copies of fixed size run past what they keep; the room allows for it.
    char* const row = Room(LineNumberBytes + 2 * size + TailCopyBytes + 8);
    char* const input = row + PutLineNumber(row, line) + 1;
    input[-1] = separator_;
    char* const id = input + size + 1;
    id[-1] = separator_;
    if (!CopyInputAndId(text, input, id)) return false;
    char* end = id + size;
    if (tail.size() <= TailCopyBytes) {
      std::memcpy(end, tail.data(), TailCopyBytes);  // within the entry's reserve
    } else {
      std::memcpy(end, tail.data(), tail.size());
    }
    end += tail.size();
    *end++ = '\n';
    roomStart_ = end;
    return true;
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
        id[i] = static_cast<char>(upper_[byte]);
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
      special |= words::BytesBelow(word, 0x20) | words::BytesEqual(word, special1_) |
                 words::BytesEqual(word, special2_);
      std::memcpy(input + at, &word, sizeof word);
      const std::uint64_t upper = words::UpperCaseAscii(word);
      std::memcpy(id + at, &upper, sizeof upper);
      if (at + 8 == size) break;
    }
    return special == 0;
  }

  // `bytes` of room at the end of the output for a row, which the caller
  // fills from the returned pointer on and ends by moving roomStart_ past
  // it. The output grows a slab at a time, so that a row costs no resize;
  // CloseRoom gives back what is left before anything else writes.
  char* Room(std::size_t bytes) {
    if (static_cast<std::size_t>(roomEnd_ - roomStart_) < bytes) {
      CloseRoom();
      std::string& text = out_.Text();
      const std::size_t used = text.size();
      text.resize(used + std::max(bytes, SlabBytes));
      roomStart_ = text.data() + used;
      roomEnd_ = text.data() + text.size();
    }
    return roomStart_;
  }

  void CloseRoom() {
    if (roomStart_ == nullptr) return;
    std::string& text = out_.Text();
    text.resize(static_cast<std::size_t>(roomStart_ - text.data()));
    roomStart_ = roomEnd_ = nullptr;
    out_.Commit();
  }

  // Writes the line number's digits at `to` (and up to LineNumberBytes in
  // all, for the row to overwrite); returns how many digits. Lines mostly
  // come one after another, so the text is counted on from the last one.
  std::size_t PutLineNumber(char* to, std::uint64_t line) noexcept {
    if (line > LineNumberText::Largest) {
      lastLine_ = 0;
      return static_cast<std::size_t>(std::to_chars(to, to + LineNumberBytes, line).ptr - to);
    }
    if (line == lastLine_ + 1 && lastLine_ > 0) {
      lineText_.Increment();
    } else {
      lineText_.Set(line);
    }
    lastLine_ = line;
    return lineText_.Put(to);
  }

  static std::array<unsigned char, 256> UpperTable() {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
      table[static_cast<std::size_t>(c)] =
          static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
    return table;
  }

  static std::array<unsigned char, 256> EscapeTable(OutputFormat format) {
    std::array<unsigned char, 256> table{};
    const std::string_view escaped =
        format == OutputFormat::Csv ? std::string_view(",\"\r\n")
                                    : std::string_view("\\\t\r\n\0", 5);
    for (const char c : escaped) table[static_cast<unsigned char>(c)] = 1;
    return table;
  }

  // The row's fields after "id", rendered once for every shape of check
  // (most rows share a few hundred shapes) and kept in a small table.
  std::string_view Tail(const IDCheck& check, const ReportContext& context) {
    // The key is the result's bytes as they are, which costs no branch on
    // each field. Equal keys mean equal results, as every field and whether
    // it is set are among the bytes; equal results whose unset fields' bytes
    // differ only take two entries.
    static_assert(std::is_trivially_copyable_v<IDCheck> && sizeof(IDCheck) == 12);
    std::uint64_t head;
    std::uint32_t rest;
    std::memcpy(&head, &check, sizeof head);
    std::memcpy(&rest, reinterpret_cast<const char*>(&check) + sizeof head, sizeof rest);
    const std::uint64_t tail =
        rest | (std::uint64_t{context.normalised} | std::uint64_t{context.inputTruncated} << 1)
                   << 32;
    const std::uint64_t hash = (head ^ (tail * 0xC2B2AE3D27D4EB4Fu)) * 0x9E3779B97F4A7C15u;
    TailEntry& entry = tails_[hash >> (64 - TailBits)];
    if (entry.head != head || entry.tail != tail) {
      entry.head = head;
      entry.tail = tail;
      entry.text.clear();
      // Room for WritePlainRow's copy of fixed size.
      entry.text.reserve(TailCopyBytes);
      AppendTableReportTail(entry.text, table_, check, context);
    }
    return entry.text;
  }

  IDCheck CheckNormalised(std::string_view text, bool& changed) {
    changed = Normalise(text, normalised_);
    return CheckID(normalised_);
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

  std::array<unsigned char, 256> upper_;
  std::array<unsigned char, 256> escapes_;
  // The longest line number, and what PutLineNumber may write.
  static constexpr std::size_t LineNumberBytes = 24;
  LineNumberText lineText_;
  std::uint64_t lastLine_ = 0;

  // Rows put in place: the free end of the output, between roomStart_ and
  // roomEnd_ (none when both are null).
  static constexpr std::size_t SlabBytes = 64 * 1024;
  char* roomStart_ = nullptr;
  char* roomEnd_ = nullptr;
  // The tails WritePlainRow copies in one piece of this size (the longest
  // usual tail is about 110 bytes).
  static constexpr std::size_t TailCopyBytes = 128;
  char separator_;
  // Besides control characters, the bytes a row escapes.
  unsigned char special1_;
  unsigned char special2_;

  static constexpr int TailBits = 12;
  struct TailEntry {
    // The key, in two words; no result has these bytes, as its reason
    // would be out of range.
    std::uint64_t head = ~std::uint64_t{0};
    std::uint64_t tail = ~std::uint64_t{0};
    std::string text;
  };
  std::array<TailEntry, std::size_t{1} << TailBits> tails_;
};

// "talvenor-cli: FILE:LINE: message" on standard error.
void Complain(const std::string& file, std::uint64_t line, const std::string& message) {
  if (line > 0) {
    std::fprintf(stderr, "talvenor-cli: %s:%llu: %s\n", file.c_str(),
                 static_cast<unsigned long long>(line), message.c_str());
  } else {
    std::fprintf(stderr, "talvenor-cli: %s: %s\n", file.c_str(), message.c_str());
  }
}

// A column given by number: its 0-based index; none for a name.
std::optional<std::size_t> ColumnNumber(const std::string& column) {
  std::size_t number = 0;
  const auto* end = column.data() + column.size();
  const auto result = std::from_chars(column.data(), end, number);
  if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
  if (number == 0) throw CommandError("--column: columns count from 1");
  return number - 1;
}

}  // namespace

int RunVerify(const VerifyOptions& options, OutputBuffer& out) {
  const std::vector<std::string> files =
      options.files.empty() ? std::vector<std::string>{"-"} : options.files;
  std::optional<std::size_t> columnIndex;
  if (options.column) columnIndex = ColumnNumber(*options.column);

  Verifier verifier(options, out);
  Progress progress("verify", options.column ? "records" : "lines");
  progress.SetTotal(TotalRegularFileSize(files));
  verifier.Start();

  bool failed = false;
  std::uint64_t lineOffset = 0;   // lines of the files before this one
  std::uint64_t bytesBefore = 0;  // bytes of the files before this one
  std::uint64_t count = 0;
  for (const std::string& file : files) {
    std::string name = file == "-" ? "(standard input)" : file;
    std::uint64_t errorLine = 0;
    try {
      FileSource source(file);
      if (!options.column) {
        LineReader reader(source);
        reader.SkipByteOrderMark();
        Line line;
        if (options.summary && !options.normalise) {
          verifier.CountLines(reader, line, progress, count, bytesBefore);
        } else if (!options.summary && !options.normalise &&
                   options.format != OutputFormat::Jsonl) {
          verifier.WriteLines(reader, line, progress, count, bytesBefore, lineOffset);
        }
        while (reader.Next(line)) {
          verifier.Judge(line.text, line.truncated, lineOffset + line.number);
          progress.Tick(++count, bytesBefore + reader.BytesRead());
        }
        lineOffset += line.number;
        bytesBefore += reader.BytesRead();
      } else {
        CsvReader reader(source);
        CsvField field;
        std::size_t wanted = columnIndex.value_or(0);
        if (options.header || !columnIndex) {
          bool found = columnIndex.has_value();
          while (reader.Next(field)) {
            if (!columnIndex && !found && field.text == *options.column) {
              wanted = field.index;
              found = true;
            }
            if (field.endsRecord) break;
          }
          if (!found) {
            errorLine = 1;
            throw CommandError("no column named \"" + *options.column + "\" in the header");
          }
        }
        bool seen = false;
        while (reader.Next(field)) {
          if (field.index == wanted) {
            seen = true;
            verifier.Judge(field.text, field.truncated, lineOffset + field.recordLine);
            progress.Tick(++count, bytesBefore + reader.BytesRead());
          }
          if (field.endsRecord) {
            if (!seen) {
              errorLine = field.recordLine;
              throw CommandError("the record has " + std::to_string(field.index + 1) +
                                 " fields; column " + std::to_string(wanted + 1) +
                                 " is wanted");
            }
            seen = false;
          }
        }
        lineOffset += reader.LinesRead();
        bytesBefore += reader.BytesRead();
      }
    } catch (const CsvSyntaxError& error) {
      failed = true;
      progress.Finish();
      Complain(name, error.Line(), error.what());
    } catch (const CommandError& error) {
      failed = true;
      progress.Finish();
      // Errors of opening and reading carry the file's name already.
      if (errorLine > 0) {
        Complain(name, errorLine, error.what());
      } else {
        std::fprintf(stderr, "talvenor-cli: %s\n", error.what());
      }
    }
  }
  verifier.Finish();
  progress.Finish();
  out.Flush();
  if (failed) return ExitError;
  return verifier.Invalid() > 0 ? ExitFindings : ExitAllGood;
}

}  // namespace talvenor::cli
