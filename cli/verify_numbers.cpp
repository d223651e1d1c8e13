/*
 * Checks numbers of one type, taken from the command line, from lines or from one CSV column, and
 * writes a row for each unless it is filtered out. Every source ends in the same Judge call, which
 * counts, filters and renders, so the rows and the exit status rest on one check. Files are read
 * in turn through stacked sources that unzip, decode and settle line endings. A CommandError from
 * one file is reported and the next file is read, with the count of invalid numbers running on.
 */
#include "verify_numbers.hpp"

#include "io/byte_source.hpp"
#include "io/command_error.hpp"
#include "io/csv_reader.hpp"
#include "io/decoding_source.hpp"
#include "io/gzip_source.hpp"
#include "io/line_end_source.hpp"
#include "io/line_reader.hpp"
#include "row_writer.hpp"

#include "talvenor/id_kinds.hpp"
#include "talvenor/id_report.hpp"
#include "talvenor/number_report.hpp"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace talvenor::cli {

namespace {

class NumberRows {
 public:
  NumberRows(const VerifyOptions& options, NumberType type, OutputBuffer& out, bool withFile)
      : options_(options), type_(type), withFile_(withFile), rows_(out, options.format, Columns()) {}

  void Start() {
    if (!options_.quiet) rows_.Header();
  }
  // Keeps only a view, so the path must outlive the rows judged under it.
  void SetFile(std::string_view file) { file_ = file; }

  void Judge(std::string_view text, std::uint64_t line, std::uint64_t record) {
    // The check, and so any position it gives, is of the normalised copy, while the row shows the
    // text as it came.
    const std::string checked = options_.normalise ? NormaliseNumber(type_, text) : std::string(text);
    const NumberCheck check = CheckNumber(type_, checked);
    // Counted before the filters, so an invalid number whose row is left out still decides the
    // exit status.
    if (!check.valid()) ++invalid_;
    if (options_.quiet || (check.valid() ? options_.onlyInvalid : options_.onlyValid)) return;
    rows_.Begin();
    if (withFile_) rows_.Text(file_);
    rows_.Number(line);
    if (options_.column) rows_.Number(record);
    rows_.Text(text);
    rows_.Text(NumberTypeName(type_));
    rows_.Bool(check.valid());
    rows_.Text(ReasonName(check.reason));
    if (check.position) {
      rows_.Number(*check.position);
    } else {
      // A null cell keeps the later cells under their own headings.
      rows_.Null();
    }
    if (type_ == NumberType::BusinessNumber) {
      rows_.Bool(check.legacy);
    } else {
      rows_.Null();
    }
    rows_.End();
  }

  std::uint64_t Invalid() const noexcept { return invalid_; }

 private:
  // file, line and record where they apply, then the rules' number report.
  std::vector<std::string_view> Columns() const {
    std::vector<std::string_view> columns;
    if (withFile_) columns.push_back(FileFieldName);
    columns.push_back("line");
    if (options_.column) columns.push_back(RecordFieldName);
    for (const std::string_view name : NumberReportFieldNames) columns.push_back(name);
    return columns;
  }

  const VerifyOptions& options_;
  NumberType type_;
  bool withFile_;
  // Built from Columns(), which reads options_ and withFile_, so both must stay declared above it.
  RowWriter rows_;
  std::string_view file_;
  std::uint64_t invalid_ = 0;
};

void VerifyLines(ByteSource& source, const std::string& name, NumberRows& rows) {
  LineEndSource lines(source);
  LineReader reader(lines);
  reader.SkipByteOrderMark();
  Line line;
  while (reader.Next(line)) {
    if (line.truncated) {
      // Ends this file only: the caller keeps the rows already judged and goes on.
      throw CommandError(name + ":" + std::to_string(line.number) + ": a line longer than any number");
    }
    rows.Judge(line.text, line.number, 0);
  }
}

void VerifyColumn(const VerifyOptions& options, ByteSource& source, NumberRows& rows) {
  LineEndSource lines(source);
  CsvReader reader(lines);
  reader.SetDelimiter(options.delimiter);
  CsvField field;
  // The first record: its fields name the columns or are the first data.
  std::vector<std::string> first;
  std::uint64_t firstLine = 0;
  while (reader.Next(field)) {
    first.emplace_back(field.text);
    firstLine = field.recordLine;
    if (field.endsRecord) break;
  }
  if (first.empty()) return;
  const bool header = FirstRecordIsHeader(options);
  const std::size_t wanted = ColumnIndexIn(options, first, header);
  std::uint64_t record = 0;
  // Finding the column used up the first record, so without a header it is judged here as record
  // 1; with one, record 1 is the record after it.
  if (!header) rows.Judge(wanted < first.size() ? first[wanted] : "", firstLine, ++record);
  while (reader.NextWanted(wanted, field)) {
    // A record too short to have the column is judged as an empty field.
    rows.Judge(field.index == wanted ? field.text : std::string_view(), field.recordLine, ++record);
  }
}

}  // namespace

int RunVerifyNumbers(const VerifyOptions& options, NumberType type, OutputBuffer& out) {
  CheckVerifyOptions(options);
  if (options.append || options.summary) {
    throw CommandError(std::string(options.append ? "--append" : "--summary") +
                       " goes with personal numbers only (--type id); leave it out with --type " +
                       std::string(NumberTypeName(type)));
  }
  const std::vector<std::string> files =
      options.files.empty() ? std::vector<std::string>{"-"} : options.files;
  // The file column appears only when two or more files are read; ids come from no file.
  NumberRows rows(options, type, out, options.ids.empty() && files.size() > 1);
  rows.Start();
  bool failed = false;
  if (!options.ids.empty()) {
    std::uint64_t line = 0;
    for (const std::string& id : options.ids) rows.Judge(id, ++line, 0);
  }
  for (const std::string& path : options.ids.empty() ? files : std::vector<std::string>{}) {
    const std::string name = InputName(path);
    try {
      rows.SetFile(path);
      // Each source reads from the one before, so they must be declared in this order.
      FileSource file(path);
      GzipSource unzipped(file, name);
      DecodingSource text(unzipped, options.encoding, name);
      if (options.column) {
        VerifyColumn(options, text, rows);
      } else {
        VerifyLines(text, name, rows);
      }
      out.Commit();
    } catch (const CommandError& error) {
      out.Commit();
      std::fprintf(stderr, "talvenor-cli: %s\n", error.what());
      failed = true;
    }
  }
  out.Flush();
  // An error outranks invalid numbers, so 2 is returned even when some were found.
  if (failed) return ExitError;
  return rows.Invalid() > 0 ? ExitFindings : ExitAllGood;
}

}  // namespace talvenor::cli
