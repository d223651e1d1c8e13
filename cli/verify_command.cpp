#include "verify_command.hpp"

#include "byte_source.hpp"
#include "command_error.hpp"
#include "csv_reader.hpp"
#include "line_reader.hpp"
#include "normalise.hpp"
#include "progress.hpp"

#include "talvenor/id_check.hpp"
#include "talvenor/id_report.hpp"

#include <array>
#include <charconv>
#include <cstdio>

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
      : options_(options), out_(out), table_(TableFormatOf(options.format)) {}

  void Start() {
    if (options_.summary) return;
    if (options_.format != OutputFormat::Jsonl) {
      AppendTableHeader(out_.Text(), table_, true);
      out_.Append('\n');
    }
  }

  void Judge(std::string_view text, bool truncated, std::uint64_t line) {
    IDCheck check;
    bool changed = false;
    if (truncated) {
      // Far more than ten characters, whatever normalising would drop.
      check.reason = IDReason::WrongLength;
    } else if (options_.normalise) {
      changed = Normalise(text, normalised_);
      check = CheckID(normalised_);
    } else {
      check = CheckID(text);
    }
    ++inputs_;
    if (!check.valid()) ++invalid_;
    if (options_.summary) {
      ++reasons_[static_cast<std::size_t>(check.reason)];
      if (check.kind) ++kinds_[static_cast<std::size_t>(*check.kind)];
      if (check.place) ++places_[*check.place];
      return;
    }
    if (options_.onlyInvalid && check.valid()) return;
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
      AppendTableReport(out_.Text(), table_, shown, check, context);
    }
    out_.Append('\n');
    out_.Commit();
  }

  void Finish() {
    if (!options_.summary) return;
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
  const VerifyOptions& options_;
  OutputBuffer& out_;
  TableFormat table_;
  std::string normalised_;
  std::uint64_t inputs_ = 0;
  std::uint64_t invalid_ = 0;
  std::array<std::uint64_t, AllReasons.size()> reasons_{};
  std::array<std::uint64_t, AllKinds.size()> kinds_{};
  std::array<std::uint64_t, RegionCount> places_{};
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
