#include "verify_command.hpp"

#include "io/byte_source.hpp"
#include "io/gzip_source.hpp"
#include "io/command_error.hpp"
#include "io/csv_reader.hpp"
#include "io/decoding_source.hpp"
#include "io/line_end_source.hpp"
#include "io/line_reader.hpp"
#include "io/record_fields.hpp"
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

// An error in the choice of columns or in the inputs' headers: a usage
// error that ends the run before the rows (for files, before any output).
class ColumnError : public CommandError {
 public:
  using CommandError::CommandError;
};

// The names of a header for a message: each quoted, the first few.
std::string NamesForMessage(const std::vector<std::string>& names) {
  constexpr std::size_t Shown = 20;
  std::string text;
  for (std::size_t i = 0; i < names.size() && i < Shown; ++i) {
    if (i > 0) text += ", ";
    text += "\"" + ValidUtf8(CutAtUtf8Character(names[i], 80)) + "\"";
  }
  if (names.size() > Shown) text += ", ... (" + std::to_string(names.size()) + " in all)";
  return text;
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

// The first record of CSV input (blank lines passed over): each field as
// far as the reader keeps it, whether it was longer, and (when `whole` is
// given) each field whole in it; false when the input has none.
bool ReadFirstRecord(CsvReader& reader, std::vector<std::string>& fields,
                     std::vector<bool>& truncated, std::uint64_t& line,
                     RecordFields* whole = nullptr) {
  fields.clear();
  truncated.clear();
  CsvField field;
  while (reader.Next(field)) {
    if (IsBlankLine(field)) continue;
    fields.emplace_back(field.text);
    truncated.push_back(field.truncated);
    if (whole) whole->Add(field);
    line = field.recordLine;
    if (field.endsRecord) return true;
  }
  return !fields.empty();
}

}  // namespace

bool FirstRecordIsHeader(const VerifyOptions& options) {
  return options.header || (options.column && !ColumnNumber(*options.column));
}

std::size_t ColumnIndexIn(const VerifyOptions& options, const std::vector<std::string>& first,
                          bool header) {
  const std::string& column = *options.column;
  const std::string columns = header ? "the header's columns are " + NamesForMessage(first)
                                     : "the first record has " + std::to_string(first.size()) +
                                           (first.size() == 1 ? " field" : " fields");
  if (const std::optional<std::size_t> number = ColumnNumber(column)) {
    if (*number < first.size()) return *number;
    throw CommandError("--column " + column + ": there is no such column; " + columns);
  }
  for (std::size_t i = 0; i < first.size(); ++i) {
    if (first[i] == column) return i;
  }
  // NAME[n]: the n-th column named NAME.
  if (column.ends_with(']')) {
    const std::size_t open = column.rfind('[');
    std::size_t n = 0;
    const char* from = column.data() + open + 1;
    const char* to = column.data() + column.size() - 1;
    if (open != std::string::npos && open > 0) {
      const auto parsed = std::from_chars(from, to, n);
      if (parsed.ec == std::errc() && parsed.ptr == to && n > 0) {
        const std::string name = column.substr(0, open);
        std::size_t seen = 0;
        for (std::size_t i = 0; i < first.size(); ++i) {
          if (first[i] == name && ++seen == n) return i;
        }
        throw CommandError("no column \"" + column + "\": the header has " +
                           std::to_string(seen) + " named \"" + name + "\"; " + columns);
      }
    }
  }
  throw CommandError("no column named \"" + column + "\" in the header; " + columns);
}

std::vector<std::string> AppendedColumnNames(const VerifyOptions& options, bool severalInputs,
                                             const std::vector<std::string>& names) {
  // The report's own columns, as the header of rows without --append has them.
  ReportColumns columns;
  columns.file = severalInputs;
  columns.record = options.column.has_value();
  std::string header;
  AppendTableHeader(header, TableFormat::Tsv, columns);
  std::vector<std::string> appended;
  const auto taken = [&](const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end() ||
           std::find(appended.begin(), appended.end(), name) != appended.end();
  };
  for (std::size_t from = 0; from <= header.size();) {
    std::size_t tab = header.find('\t', from);
    if (tab == std::string::npos) tab = header.size();
    std::string name = header.substr(from, tab - from);
    while (taken(name)) name = "verify_" + name;
    appended.push_back(std::move(name));
    from = tab + 1;
  }
  return appended;
}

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
  if (options.header && !ColumnNumber(*options.column)) {
    refuse("--header goes with --column N: --column " + *options.column +
           " names a column, so the first record is a header already; leave --header out");
  }
  if (options.delimiterGiven && !column) {
    refuse("--delimiter separates the fields of CSV input: add --column, or leave it out");
  }
  if (options.append && !column) {
    refuse("--append writes each CSV record back with its verdict: add --column NAME|N");
  }
  if (options.flexible && !options.append) {
    refuse("--flexible lets --append keep records of other widths: add --append, "
           "or leave it out");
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

namespace {

// The inputs' first records checked before any output: each file's column
// must be there, and with --append every header must be the first one's
// (unless --flexible). Standard input is checked when it is read; a file
// that cannot be read here is reported when it is.
void CheckHeadersFirst(const VerifyOptions& options, const std::vector<std::string>& files) {
  const bool header = FirstRecordIsHeader(options);
  std::optional<std::vector<std::string>> firstHeader;
  std::string firstName;
  for (const std::string& path : files) {
    if (path == "-") continue;
    std::vector<std::string> fields;
    try {
      FileSource raw(path);
      if (!raw.Size()) continue;  // a pipe or device: read once, later
      DecodingSource source(raw, options.encoding, InputName(path), false);
      CsvReader reader(source, CsvReader::DefaultBufferBytes);
      reader.SetDelimiter(options.delimiter);
      std::vector<bool> truncated;
      std::uint64_t line = 0;
      if (!ReadFirstRecord(reader, fields, truncated, line)) continue;
    } catch (const std::exception&) {
      continue;
    }
    try {
      ColumnIndexIn(options, fields, header);
    } catch (const CommandError& error) {
      throw ColumnError(InputName(path) + ":1: " + error.what());
    }
    if (!options.append || !header || options.flexible) continue;
    if (!firstHeader) {
      firstHeader = fields;
      firstName = InputName(path);
    } else if (fields != *firstHeader) {
      throw ColumnError(InputName(path) + ": its header is not that of " + firstName +
                        "; give --flexible to read both all the same");
    }
  }
}

}  // namespace

int RunVerify(const VerifyOptions& options, OutputBuffer& out) {
  CheckVerifyOptions(options);
  if (PlainReferenceWanted()) return RunPlainVerify(options, out);
  const std::vector<std::string> files =
      options.files.empty() ? std::vector<std::string>{"-"} : options.files;
  if (options.column) ColumnNumber(*options.column);  // refuses 0
  if (options.ids.empty()) RefuseWhenEveryInputIsOutput(files);
  const bool header = FirstRecordIsHeader(options);
  if (options.column && options.ids.empty()) CheckHeadersFirst(options, files);

  Verifier verifier(options, out);
  Progress progress("verify", options.column ? "records" : "lines");
  progress.SetTotal(options.ids.empty() ? TotalRegularFileSize(files) : 0);
  // Lines: the header at once. CSV: once the first input's columns are
  // known to be there.
  if (!options.column) verifier.Start();

  // The numbers of --id, one a line.
  std::string idLines;
  for (const std::string& id : options.ids) idLines.append(id).push_back('\n');

  std::uint64_t bytesBefore = 0;  // bytes of the files before this one
  std::uint64_t count = 0;
  // --append: the first input's header, and its name.
  std::optional<std::vector<std::string>> firstHeader;
  std::string firstName;
  RecordFields record;
  // On a terminal or with --line-buffered: each row out once judged.
  const auto passRows = [&] {
    if (out.LineBuffered()) verifier.PassRows();
  };
  // Works through one input; throws CommandError. Returns whether it held
  // any record (or line).
  const auto verifyInput = [&](ByteSource& raw, const std::string& name,
                               std::uint64_t& errorLine) -> bool {
    DecodingSource source(raw, options.encoding, name);
    if (!options.column) {
      // LF, CR LF and a lone CR each end a line.
      LineEndSource lineEnds(source);
      LineReader reader(lineEnds);
      reader.SkipByteOrderMark();
      Line line;
      for (;;) {
        // Whole lines in bulk; a line not whole in the buffer on its own.
        const std::string_view lines = reader.TakeWholeLines();
        if (lines.empty()) {
          if (!reader.Next(line)) break;
          verifier.Judge(line.text, line.truncated, line.number);
          progress.Tick(++count, bytesBefore + reader.BytesRead());
          passRows();
          continue;
        }
        const std::uint64_t taken = verifier.JudgeLines(lines, reader.LinesRead());
        reader.CountTakenLines(taken);
        count += taken;
        progress.TickBlock(count, bytesBefore + reader.BytesRead());
        passRows();
      }
      bytesBefore += reader.BytesRead();
      return reader.LinesRead() > 0;
    }
    CsvReader reader(source);
    reader.SetDelimiter(options.delimiter);
    CsvField field;
    // The first record: the header, or the first to check (with --append
    // whole in `record`, every later one too).
    if (options.append) reader.SetLongFieldSink(&record);
    record.Clear();
    std::vector<std::string> first;
    std::vector<bool> firstTruncated;
    std::uint64_t firstLine = 0;
    if (!ReadFirstRecord(reader, first, firstTruncated, firstLine,
                         options.append ? &record : nullptr)) {
      bytesBefore += reader.BytesRead();
      return false;
    }
    std::size_t wanted = 0;
    try {
      wanted = ColumnIndexIn(options, first, header);
    } catch (const CommandError& error) {
      throw ColumnError(name + ":" + std::to_string(firstLine) + ": " + error.what());
    }
    if (options.append) {
      if (!firstHeader) {
        firstHeader = first;
        firstName = name;
      } else if (header && first != *firstHeader && !options.flexible) {
        throw ColumnError(name + ": its header is not that of " + firstName +
                          "; give --flexible to read both all the same");
      }
      verifier.StartWithHeader(first, header);
      if (header) record.Clear();
    } else {
      verifier.Start();
    }
    const std::size_t width = firstHeader ? firstHeader->size() : 0;
    // A record too short for the column gets a verdict on an empty field,
    // marked; a blank line is no record.
    std::uint64_t records = 0;
    // --append: the record in `record` judged and written.
    const auto judgeRecord = [&](std::uint64_t line) {
      ++records;
      if (record.Size() > width && !options.flexible) {
        errorLine = line;
        throw CsvSyntaxError(line, ExtraFieldsMessage(record.Size(), width));
      }
      const bool missing = record.Size() < width;
      const bool present = wanted < record.Size();
      const bool truncated = present && record.Long(wanted);
      const std::string text = present ? std::string(record.Start(wanted)) : std::string();
      while (record.Size() < width) record.AddEmpty();
      verifier.SetRecordFields(record);
      verifier.Judge(text, truncated, line, records, missing);
      record.Clear();
      progress.Tick(++count, bytesBefore + reader.BytesRead());
    };
    if (!header) {
      // The first record is one to check.
      if (options.append) {
        judgeRecord(firstLine);
      } else {
        ++records;
        const bool present = wanted < first.size();
        verifier.Judge(present ? std::string_view(first[wanted]) : std::string_view(),
                       present && firstTruncated[wanted], firstLine, records, !present);
        progress.Tick(++count, bytesBefore + reader.BytesRead());
      }
    }
    passRows();
    // One record read field by field; false at the end.
    const auto oneRecord = [&] {
      if (!options.append) {
        // One field a record: the wanted one, or the last of a short record.
        while (reader.NextWanted(wanted, field)) {
          if (IsBlankLine(field)) continue;
          ++records;
          if (field.index == wanted) {
            verifier.Judge(field.text, field.truncated, field.recordLine, records);
          } else {
            verifier.Judge({}, false, field.recordLine, records, true);
          }
          progress.Tick(++count, bytesBefore + reader.BytesRead());
          return true;
        }
        return false;
      }
      // --append: every field of a record, then its verdict.
      while (reader.Next(field)) {
        if (IsBlankLine(field)) continue;
        record.Add(field);
        if (!field.endsRecord) continue;
        judgeRecord(field.recordLine);
        return true;
      }
      return false;
    };
    // The records of lines without quotes in bulk; the others one by one.
    for (;;) {
      const std::string_view lines = reader.TakePlainLines();
      if (lines.empty()) {
        if (!oneRecord()) break;
        passRows();
        continue;
      }
      const std::uint64_t recordsBefore = records;
      reader.CountTakenLines(verifier.JudgeRecordLines(lines, wanted, reader.KeptBytes(),
                                                       reader.NextLine(), records));
      count += records - recordsBefore;
      progress.TickBlock(count, bytesBefore + reader.BytesRead());
      passRows();
    }
    bytesBefore += reader.BytesRead();
    if (!header || records > 0) return true;
    // A header and nothing after it.
    return false;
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
  const auto warnEmpty = [&](const std::string& name) {
    progress.Finish();
    std::fprintf(stderr, "talvenor-cli: %s: warning: no %s to check\n", name.c_str(),
                 options.column ? "records" : "lines");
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
      if (!verifyInput(text, name, errorLine)) warnEmpty(name);
    } catch (const OutputError&) {
      progress.Finish();
      throw;
    } catch (const ColumnError&) {
      progress.Finish();
      throw;
    } catch (const CsvSyntaxError& error) {
      record.Clear();
      report(name, error.Line(), error.what());
    } catch (const CommandError& error) {
      record.Clear();
      std::string message = error.what();
      // A number where a file was expected.
      if (errorLine == 0 && LooksLikeNumber(path) &&
          message.ends_with(std::strerror(ENOENT))) {
        message += " (to check a number given here, use --id " + path + ")";
      }
      report(name, errorLine, message);
    }
  }
  if (!options.append) verifier.Start();
  verifier.Finish();
  progress.Finish();
  out.Flush();
  if (failed) return ExitError;
  return verifier.Invalid() > 0 ? ExitFindings : ExitAllGood;
}

}  // namespace talvenor::cli
