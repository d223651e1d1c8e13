#include "verify_command.hpp"

#include "io/byte_source.hpp"
#include "io/gzip_source.hpp"
#include "io/command_error.hpp"
#include "io/csv_reader.hpp"
#include "io/decoding_source.hpp"
#include "io/line_reader.hpp"
#include "io/progress.hpp"
#include "verifier.hpp"
#include "verify_reference.hpp"

#include "talvenor/bytes.hpp"

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace talvenor::cli {

namespace {

// "talvenor-cli: FILE:LINE: message" on standard error.
void Complain(const std::string& file, std::uint64_t line, const std::string& message) {
  if (line > 0) {
    std::fprintf(stderr, "talvenor-cli: %s:%llu: %s\n", file.c_str(),
                 static_cast<unsigned long long>(line), message.c_str());
  } else {
    std::fprintf(stderr, "talvenor-cli: %s: %s\n", file.c_str(), message.c_str());
  }
}

// A word of about ten letters and digits, as a number would be.
bool LooksLikeNumber(const std::string& text) {
  return text.size() >= 8 && text.size() <= 12 &&
         std::all_of(text.begin(), text.end(), IsAsciiAlnum);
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

// TALVENOR_PLAIN=1 in the environment: verify through the plain reference
// (verify_reference.hpp), so that scripts/bench-cli times the usual rows
// against it in one run. Not for users: it holds every input in memory.
bool PlainReferenceWanted() {
  const char* plain = std::getenv("TALVENOR_PLAIN");
  return plain != nullptr && std::strcmp(plain, "1") == 0;
}

// An input read whole, for the plain reference.
ReferenceInput ReadWhole(const std::string& path) {
  FileSource raw(path);
  GzipSource file(raw, raw.Name());
  std::string bytes;
  char buffer[1 << 16];
  while (const std::size_t size = file.Read(buffer, sizeof buffer)) bytes.append(buffer, size);
  return {path, std::move(bytes)};
}

int RunPlainVerify(const VerifyOptions& options, OutputBuffer& out) {
  std::vector<ReferenceInput> inputs;
  if (!options.ids.empty()) {
    std::string lines;
    for (const std::string& id : options.ids) lines.append(id).push_back('\n');
    inputs.push_back({"--id", std::move(lines)});
  } else if (options.files.empty()) {
    inputs.push_back(ReadWhole("-"));
  }
  for (const std::string& path : options.ids.empty() ? options.files : std::vector<std::string>{}) {
    inputs.push_back(ReadWhole(path));
  }
  std::uint64_t invalid = 0;
  const std::optional<std::string> text = ReferenceVerify(options, inputs, &invalid);
  if (!text) throw CommandError("the plain reference met an error in the input");
  out.Append(*text);
  out.Flush();
  return invalid > 0 ? ExitFindings : ExitAllGood;
}

}  // namespace

char ParseDelimiter(const std::string& text) {
  if (text == "tab") return '\t';
  if (text.size() == 1 && text[0] != '"' && text[0] != '\r' && text[0] != '\n') return text[0];
  throw CommandError("--delimiter: \"" + text +
                     "\" is not one character (other than a quote) or tab");
}

void CheckVerifyOptions(const VerifyOptions& options) {
  const bool column = options.column.has_value();
  const bool only = options.onlyInvalid || options.onlyValid;
  const auto refuse = [](const std::string& message) { throw CommandError(message); };
  if (options.header && !column) {
    refuse("--header goes with --column (the CSV input starts with a header record); "
           "add --column N or leave --header out");
  }
  if (options.delimiterGiven && !column) {
    refuse("--delimiter separates the fields of CSV input: add --column, or leave it out");
  }
  if (options.append && !column) {
    refuse("--append writes each CSV record back with its verdict: add --column NAME|N");
  }
  if (options.onlyInvalid && options.onlyValid) {
    refuse("--only-invalid and --only-valid together leave nothing: give one of them");
  }
  if (options.summary && only) {
    refuse("--summary counts every input: leave out --only-invalid and --only-valid, "
           "or --summary to list the rows");
  }
  if (options.summary && options.append) {
    refuse("--summary writes counts, --append rows: give one of them");
  }
  if (options.quiet && (options.summary || options.formatGiven || only || options.append)) {
    refuse("--quiet writes nothing, so --summary, --format, --only-invalid, --only-valid "
           "and --append do nothing with it: leave them out");
  }
  if (options.summaryJson && !options.summary) {
    refuse("--format json is the one object of --summary: add --summary, or use --format "
           "jsonl for a row an input");
  }
  if (!options.ids.empty() && (!options.files.empty() || column)) {
    refuse("--id checks the numbers given with it: leave out FILE and --column, "
           "or check files without --id");
  }
}

int RunVerify(const VerifyOptions& options, OutputBuffer& out) {
  CheckVerifyOptions(options);
  if (PlainReferenceWanted()) return RunPlainVerify(options, out);
  const std::vector<std::string> files =
      options.files.empty() ? std::vector<std::string>{"-"} : options.files;
  std::optional<std::size_t> columnIndex;
  if (options.column) columnIndex = ColumnNumber(*options.column);
  if (options.ids.empty()) RefuseWhenEveryInputIsOutput(files);

  Verifier verifier(options, out);
  Progress progress("verify", options.column ? "records" : "lines");
  progress.SetTotal(options.ids.empty() ? TotalRegularFileSize(files) : 0);
  if (!options.append) verifier.Start();

  // The numbers of --id, one a line.
  std::string idLines;
  for (const std::string& id : options.ids) idLines.append(id).push_back('\n');

  std::uint64_t bytesBefore = 0;  // bytes of the files before this one
  std::uint64_t count = 0;
  // Works through one input; throws CommandError.
  const auto verifyInput = [&](ByteSource& raw, const std::string& name,
                               std::uint64_t& errorLine) {
    DecodingSource source(raw, options.encoding, name);
    if (!options.column) {
      LineReader reader(source);
      reader.SkipByteOrderMark();
      Line line;
      for (;;) {
        // Whole lines in bulk; a line not whole in the buffer on its own.
        const std::string_view lines = reader.TakeWholeLines();
        if (lines.empty()) {
          if (!reader.Next(line)) break;
          verifier.Judge(line.text, line.truncated, line.number);
          progress.Tick(++count, bytesBefore + reader.BytesRead());
          continue;
        }
        const std::uint64_t taken = verifier.JudgeLines(lines, reader.LinesRead());
        reader.CountTakenLines(taken);
        count += taken;
        progress.TickBlock(count, bytesBefore + reader.BytesRead());
      }
      bytesBefore += reader.BytesRead();
      return;
    }
    CsvReader reader(source);
    reader.SetDelimiter(options.delimiter);
    CsvField field;
    // --append: the fields of the record being read.
    std::vector<std::string> fields;
    std::size_t wanted = columnIndex.value_or(0);
    if (options.header || !columnIndex) {
      bool found = columnIndex.has_value();
      bool anyRecord = false;
      while (reader.Next(field)) {
        if (IsBlankLine(field)) continue;
        anyRecord = true;
        if (!columnIndex && !found && field.text == *options.column) {
          wanted = field.index;
          found = true;
        }
        if (options.append) fields.emplace_back(field.text);
        if (field.endsRecord) break;
      }
      // An input with no records at all has nothing to check, not a
      // missing column.
      if (!anyRecord) {
        bytesBefore += reader.BytesRead();
        return;
      }
      if (!found) {
        errorLine = 1;
        throw CommandError("no column named \"" + *options.column + "\" in the header");
      }
      if (options.append) verifier.StartWithHeader(fields, true);
      fields.clear();
    }
    // A record too short for the column gets a verdict on an empty field,
    // marked; a blank line is no record.
    std::uint64_t record = 0;
    // One record read field by field; false at the end.
    const auto oneRecord = [&] {
      if (!options.append) {
        // One field a record: the wanted one, or the last of a short record.
        while (reader.NextWanted(wanted, field)) {
          if (IsBlankLine(field)) continue;
          ++record;
          if (field.index == wanted) {
            verifier.Judge(field.text, field.truncated, field.recordLine, record);
          } else {
            verifier.Judge({}, false, field.recordLine, record, true);
          }
          progress.Tick(++count, bytesBefore + reader.BytesRead());
          return true;
        }
        return false;
      }
      // --append: every field of a record, then its verdict.
      while (reader.Next(field)) {
        if (IsBlankLine(field)) continue;
        if (field.index == 0) ++record;
        fields.emplace_back(field.text);
        if (!field.endsRecord) continue;
        verifier.StartWithHeader(fields, false);
        verifier.SetRecordFields(fields);
        if (wanted < fields.size()) {
          verifier.Judge(fields[wanted], false, field.recordLine, record);
        } else {
          verifier.Judge({}, false, field.recordLine, record, true);
        }
        fields.clear();
        progress.Tick(++count, bytesBefore + reader.BytesRead());
        return true;
      }
      return false;
    };
    // --append: the first record gives the header its columns' numbers
    // when the input has none.
    if (options.append && !verifier.Started() && !oneRecord()) {
      bytesBefore += reader.BytesRead();
      return;
    }
    // The records of lines without quotes in bulk; the others one by one.
    for (;;) {
      const std::string_view lines = reader.TakePlainLines();
      if (lines.empty()) {
        if (!oneRecord()) break;
        continue;
      }
      const std::uint64_t recordsBefore = record;
      reader.CountTakenLines(verifier.JudgeRecordLines(lines, wanted, reader.KeptBytes(),
                                                       reader.NextLine(), record));
      count += record - recordsBefore;
      progress.TickBlock(count, bytesBefore + reader.BytesRead());
    }
    bytesBefore += reader.BytesRead();
  };

  bool failed = false;
  const auto report = [&](const std::string& name, std::uint64_t line,
                          const std::string& message) {
    failed = true;
    progress.Finish();
    if (line > 0) {
      Complain(name, line, message);
    } else {
      // Errors of opening and reading carry the file's name already.
      std::fprintf(stderr, "talvenor-cli: %s\n", message.c_str());
    }
  };
  if (!options.ids.empty()) {
    TextSource raw(idLines);
    std::uint64_t errorLine = 0;
    verifyInput(raw, "--id", errorLine);
  }
  for (const std::string& path : options.ids.empty() ? files : std::vector<std::string>{}) {
    const std::string name = InputName(path);
    std::uint64_t errorLine = 0;
    try {
      verifier.StartFile(path);
      FileSource file(path);
      GzipSource text(file, name);
      verifyInput(text, name, errorLine);
    } catch (const OutputError&) {
      progress.Finish();
      throw;
    } catch (const CsvSyntaxError& error) {
      report(name, error.Line(), error.what());
    } catch (const CommandError& error) {
      std::string message = error.what();
      // A number where a file was expected.
      if (errorLine == 0 && LooksLikeNumber(path) &&
          message.ends_with(std::strerror(ENOENT))) {
        message += " (to check a number given here, use --id " + path + ")";
      }
      report(name, errorLine, message);
    }
  }
  verifier.Finish();
  progress.Finish();
  out.Flush();
  if (failed) return ExitError;
  return verifier.Invalid() > 0 ? ExitFindings : ExitAllGood;
}

}  // namespace talvenor::cli
