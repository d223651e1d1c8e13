#include "verify_command.hpp"

#include "byte_source.hpp"
#include "command_error.hpp"
#include "csv_reader.hpp"
#include "line_reader.hpp"
#include "normalise.hpp"
#include "progress.hpp"
#include "second_thread.hpp"

#include "talvenor/id_check.hpp"
#include "talvenor/id_report.hpp"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>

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

// Judges inputs one at a time and writes or counts the results.
class Verifier {
 public:
  Verifier(const VerifyOptions& options, OutputBuffer& out)
      : options_(options),
        out_(out),
        table_(TableFormatOf(options.format)),
        upper_(UpperTable()),
        escapes_(EscapeTable(options.format)) {}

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
  // (the hot loop of a summary over millions of lines). The lines the
  // reader holds are split in two halves, the second counted on the second
  // thread into counters of its own.
  void CountLines(LineReader& reader, Line& line, Progress& progress,
                  std::uint64_t& count, std::uint64_t bytesBefore) {
    // Below this a half is not worth handing over.
    constexpr std::size_t HalfWorthSharing = 64 * 1024;
    SecondThread second;
    Shapes theirShapes{};
    for (;;) {
      const std::string_view lines = reader.TakeWholeLines();
      if (!lines.empty()) {
        std::string_view mine = lines;
        std::string_view theirs;
        if (lines.size() >= 2 * HalfWorthSharing) {
          // After the first newline from the middle on (the last byte is one).
          const std::size_t split = lines.find('\n', lines.size() / 2) + 1;
          mine = lines.substr(0, split);
          theirs = lines.substr(split);
        }
        std::uint64_t theirLines = 0;
        if (!theirs.empty()) {
          second.Start([&] { theirLines = CountEach(theirShapes, theirs); });
        }
        const std::uint64_t myLines = CountEach(shapes_, mine);
        second.Wait();
        reader.CountTakenLines(myLines + theirLines);
        count += myLines + theirLines;
        progress.TickBlock(count, bytesBefore + reader.BytesRead());
      } else if (reader.Next(line)) {
        Count(line.truncated ? TooLong() : CheckID(line.text));
        progress.Tick(++count, bytesBefore + reader.BytesRead());
      } else {
        break;
      }
    }
    for (std::size_t shape = 0; shape < shapes_.size(); ++shape) {
      shapes_[shape] += theirShapes[shape];
    }
  }

  // TSV or CSV rows without --normalise: the usual row built in place, any
  // other through Judge.
  void WriteLines(LineReader& reader, Line& line, Progress& progress,
                  std::uint64_t& count, std::uint64_t bytesBefore, std::uint64_t lineOffset) {
    const auto write = [&](std::string_view text, std::uint64_t number) {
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
    };
    for (;;) {
      if (reader.NextWholeLines([&](std::string_view text, std::uint64_t number) {
            write(text, lineOffset + number);
            ++count;
          })) {
        progress.TickBlock(count, bytesBefore + reader.BytesRead());
      } else if (reader.Next(line)) {
        if (line.truncated) {
          Judge(line.text, true, lineOffset + line.number);
        } else {
          write(line.text, lineOffset + line.number);
        }
        progress.Tick(++count, bytesBefore + reader.BytesRead());
      } else {
        break;
      }
    }
  }

  void Count(const IDCheck& check) noexcept { CountInto(shapes_, check); }

  void Finish() {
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
    IDCheck check;
    check.reason = IDReason::WrongLength;
    return check;
  }

  // The usual TSV or CSV row, built in place: an input with nothing to
  // escape, so that "input" is copied and "id" is its upper-cased copy.
  // False (and nothing written) for any other input.
  bool WritePlainRow(std::string_view text, const IDCheck& check, std::uint64_t line) {
    const std::string_view tail = Tail(check, ReportContext{});
    const char separator = options_.format == OutputFormat::Csv ? ',' : '\t';
    std::string& out = out_.Text();
    const std::size_t start = out.size();
    out.resize(start + 24 + 2 * text.size() + tail.size());
    char* p = out.data() + start;
    const std::string_view number = LineDigits(line);
    std::memcpy(p, number.data(), number.size());
    p += number.size();
    *p++ = separator;
    std::memcpy(p, text.data(), text.size());
    char* id = p + text.size();
    *id++ = separator;
    unsigned char special = 0;
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      special |= escapes_[byte];
      *id++ = static_cast<char>(upper_[byte]);
    }
    if (special != 0) {
      out.resize(start);
      return false;
    }
    std::memcpy(id, tail.data(), tail.size());
    id += tail.size();
    *id++ = '\n';
    out.resize(static_cast<std::size_t>(id - out.data()));
    out_.Commit();
    return true;
  }

  // The decimal digits of a line number; counted on from the last one
  // rather than converted, as lines mostly come one after another.
  std::string_view LineDigits(std::uint64_t line) {
    if (line == lastLine_ + 1 && lastLine_ > 0) {
      std::size_t i = lineDigitCount_;
      while (i > 0 && lineDigits_[i - 1] == '9') lineDigits_[--i] = '0';
      if (i == 0) {
        std::memmove(lineDigits_ + 1, lineDigits_, lineDigitCount_++);
        lineDigits_[0] = '1';
      } else {
        ++lineDigits_[i - 1];
      }
    } else {
      lineDigitCount_ = static_cast<std::size_t>(
          std::to_chars(lineDigits_, lineDigits_ + sizeof lineDigits_, line).ptr - lineDigits_);
    }
    lastLine_ = line;
    return {lineDigits_, lineDigitCount_};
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
    auto plusOne = [](const auto& value) -> std::uint64_t {
      return value ? static_cast<std::uint64_t>(*value) + 1 : 0;
    };
    const std::uint64_t key =
        static_cast<std::uint64_t>(check.reason) | plusOne(check.position) << 8 |
        plusOne(check.kind) << 16 | plusOne(check.gender) << 20 |
        plusOne(check.place) << 24 | plusOne(check.category) << 32 |
        std::uint64_t{check.notes} << 36 |
        std::uint64_t{context.normalised} << 44 |
        std::uint64_t{context.inputTruncated} << 45;
    TailEntry& entry = tails_[(key * 0x9E3779B97F4A7C15u) >> (64 - TailBits)];
    if (entry.key != key) {
      entry.key = key;
      entry.text.clear();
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
  char lineDigits_[24] = {};
  std::size_t lineDigitCount_ = 0;
  std::uint64_t lastLine_ = 0;

  static constexpr int TailBits = 12;
  struct TailEntry {
    std::uint64_t key = ~std::uint64_t{0};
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
