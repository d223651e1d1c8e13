/*
 * Works out the whole output of verify for inputs held in memory and returns it as one string.
 * Each input is decoded, split into lines or CSV records all at once, and passed value by value to
 * a Reference, which checks, counts and renders. The header must come before the first verdict,
 * and Finish comes last because it gives the text away. Where the options clash, the CSV is
 * malformed, the column is not there or an appended record does not fit, the result is nullopt and
 * whatever was rendered so far is dropped.
 */
#include "verify_reference.hpp"

#include "io/byte_source.hpp"
#include "io/command_error.hpp"
#include "io/csv_reader.hpp"
#include "io/decoding_source.hpp"
#include "io/output_buffer.hpp"
#include "row_writer.hpp"
#include "verifier.hpp"

#include "talvenor/bytes.hpp"
#include "talvenor/id_check.hpp"
#include "talvenor/id_report.hpp"
#include "talvenor/normalise.hpp"

#include <array>
#include <charconv>
#include <map>
#include <optional>
#include <string_view>

namespace talvenor::cli {

namespace {

// Gathers the output of one run over all its inputs. The counters are kept in every mode, but out_
// is filled only when rows are wanted; a summary is made from the counters at the end.
class Reference {
 public:
  Reference(const VerifyOptions& options, bool severalInputs)
      : options_(options),
        several_(severalInputs),
        table_(TableFormatOf(options.format)),
        separator_(options.format == OutputFormat::Csv ? ',' : '\t') {}

  bool Counting() const { return options_.summary || options_.quiet; }
  std::uint64_t Invalid() const { return invalid_; }

  // The header row, after the input's own columns (--append: its header,
  // or numbers for the fields of its first record).
  void Header(const std::vector<std::string>* fields, bool named) {
    // With --append this is called for each input that has records, and only the first call may
    // write a header.
    if (headerDone_) return;
    headerDone_ = true;
    if (Counting() || options_.format == OutputFormat::Jsonl) return;
    if (!fields) {
      ReportColumns columns;
      columns.file = several_;
      columns.record = options_.column.has_value();
      AppendTableHeader(out_, table_, columns);
      out_.push_back('\n');
      return;
    }
    std::vector<std::string> names;
    for (std::size_t i = 0; i < fields->size(); ++i) {
      // Without a header the fields are named by position, so a first record of two fields gives
      // the names 1 and 2 before the appended ones.
      names.push_back(named ? (*fields)[i] : std::to_string(i + 1));
    }
    for (const std::string& name : AppendedColumnNames(options_, several_, names)) {
      names.push_back(name);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (i > 0) out_.push_back(separator_);
      AppendTableField(out_, table_, names[i]);
    }
    out_.push_back('\n');
  }

  // One verdict: checked, counted and (unless left out) rendered.
  void Verdict(std::string_view name, std::string_view text, std::uint64_t line,
               std::uint64_t record, bool missing, const std::vector<std::string>* fields) {
    std::string normalised;
    bool changed = false;
    // A field longer than the CSV reader keeps is far more than ten
    // characters: the row shows its start, marked.
    const bool truncated = text.size() > CsvReader::DefaultKeptBytes;
    if (truncated) {
      text = CutAtUtf8Character(text, ShownBytesOfTruncated);
      normalised = text;
      missing = false;
    } else if (options_.normalise) {
      changed = Normalise(text, normalised);
    }
    IDCheck check;
    if (truncated) {
      // Only the start of the text is left here, so the verdict is set directly: checking the cut
      // text would judge something the input did not contain.
      check.reason = IDReason::WrongLength;
    } else {
      check = CheckID(options_.normalise ? std::string_view(normalised) : text);
    }
    // Counted before the filters, so the summary and Invalid() include verdicts whose rows are
    // left out.
    Count(check);
    if (Counting()) return;
    if (check.valid() ? options_.onlyInvalid : options_.onlyValid) return;
    ReportContext context;
    if (several_) context.file = name;
    context.line = line;
    context.record = record;
    context.missingField = missing;
    context.normalised = changed;
    context.inputTruncated = truncated;
    if (options_.normalise || truncated) context.checked = normalised;
    if (options_.format == OutputFormat::Jsonl) {
      std::string report;
      AppendJsonReport(report, text, check, context);
      if (fields) {
        out_.append("{\"fields\":[");
        for (std::size_t i = 0; i < fields->size(); ++i) {
          if (i > 0) out_.push_back(',');
          AppendJsonString(out_, (*fields)[i]);
        }
        out_.append("],");
        // The report is an object of its own; dropping its opening brace lets its members follow
        // the fields in one object. Fields a and b give {"fields":["a","b"], and then the rest of
        // the report.
        report.erase(0, 1);
      }
      out_.append(report);
    } else {
      if (fields) {
        for (const std::string& field : *fields) {
          AppendTableField(out_, table_, field);
          // Written after every field, the last too, because the report's columns follow.
          out_.push_back(separator_);
        }
      }
      AppendTableReport(out_, table_, text, check, context);
    }
    out_.push_back('\n');
  }

  std::string Finish() {
    // Moves the text out, so this can be called only once, after the last verdict.
    if (!Counting()) return std::move(out_);
    // Tested before the summary forms, so --quiet gives no text even together with --summary.
    if (options_.quiet) return {};
    if (options_.summaryJson) return SummaryObject();
    OutputBuffer rowsOut(OutputBuffer::InMemory);
    static constexpr std::string_view Columns[] = {"group", "name", "count"};
    RowWriter rows(rowsOut, options_.format, {std::begin(Columns), std::end(Columns)});
    rows.Header();
    for (const auto& [group, name, count] : Counts()) {
      rows.Begin();
      rows.Text(group);
      rows.Text(name);
      rows.Number(count);
      rows.End();
    }
    return rowsOut.Text();
  }

 private:
  struct CountRow {
    std::string group;
    std::string name;
    std::uint64_t count;
  };

  void Count(const IDCheck& check) {
    ++inputs_;
    if (!check.valid()) ++invalid_;
    ++reasons_[static_cast<std::size_t>(check.reason)];
    if (check.kind) ++kinds_[static_cast<std::size_t>(*check.kind)];
    if (check.place) ++places_[*check.place];
  }

  // Every count in the order the summary gives them.
  std::vector<CountRow> Counts() const {
    // SummaryObject takes the first three rows as the totals, so they must stay in front.
    std::vector<CountRow> rows = {{"total", "inputs", inputs_},
                                  {"total", "valid", inputs_ - invalid_},
                                  {"total", "invalid", invalid_}};
    for (const IDReason reason : {IDReason::Ok, IDReason::Empty, IDReason::WrongLength,
                                  IDReason::BadLetter, IDReason::BadForm,
                                  IDReason::ImpossibleSecond, IDReason::BadChecksum}) {
      rows.push_back({"reason", std::string(ReasonName(reason)),
                      reasons_[static_cast<std::size_t>(reason)]});
    }
    for (const IDKind kind : {IDKind::National, IDKind::Resident, IDKind::ResidentOld}) {
      rows.push_back({"kind", std::string(KindName(kind)), kinds_[static_cast<std::size_t>(kind)]});
    }
    // The map holds only places that were seen and is sorted by place number, so the rows come out
    // in that order whatever the order of the inputs.
    for (const auto& [place, count] : places_) {
      rows.push_back({"place", std::string(1, LetterAt(place)), count});
    }
    return rows;
  }

  std::string SummaryObject() const {
    const std::vector<CountRow> rows = Counts();
    std::string text = "{";
    for (std::size_t i = 0; i < 3; ++i) {
      if (i > 0) text.push_back(',');
      AppendJsonString(text, rows[i].name);
      text.push_back(':');
      text += std::to_string(rows[i].count);
    }
    for (const auto& [group, key] : {std::pair{"reason", "reasons"}, std::pair{"kind", "kinds"},
                                     std::pair{"place", "places"}}) {
      // Each group is opened and closed even when no row belongs to it, so with no place seen the
      // object still has "places":{}.
      text += ",\"" + std::string(key) + "\":{";
      bool first = true;
      for (const CountRow& row : rows) {
        if (row.group != group) continue;
        if (!first) text.push_back(',');
        first = false;
        AppendJsonString(text, row.name);
        text.push_back(':');
        text += std::to_string(row.count);
      }
      text.push_back('}');
    }
    text.append("}\n");
    return text;
  }

  const VerifyOptions& options_;
  bool several_;
  TableFormat table_;
  char separator_;
  bool headerDone_ = false;
  std::string out_;
  std::uint64_t inputs_ = 0;
  std::uint64_t invalid_ = 0;
  std::array<std::uint64_t, 8> reasons_{};
  std::array<std::uint64_t, 3> kinds_{};
  std::map<int, std::uint64_t> places_;
};

// The lines of `text`: each ends at an LF, a CR LF or a lone CR (no part
// of the line); a last line may end in none.
std::vector<std::string_view> LinesOf(std::string_view text) {
  // The views point into `text`, which must outlive them.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.push_back(text.substr(start, i - start));
    // Steps over the LF of a CR LF so that the pair ends one line: in "a\r\nb" the next line
    // starts at index 3, with no empty line between.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Text that ends in a line ending has no further line: "a\n" gives one line, "a\n\n" gives two,
  // the second empty.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

struct PlainRecord {
  std::uint64_t line = 0;  // where it starts
  std::vector<std::string> fields;
};

// The records of CSV text as Python's csv module reads them: a field in
// quotes may hold separators, line breaks and doubled quotes; a quote
// elsewhere is text; LF, CR LF and a lone CR end a record (and a line,
// also inside quotes); an empty line is no record. Throws CsvSyntaxError
// for a quote never closed, or text after a closing quote.
std::vector<PlainRecord> RecordsOf(std::string_view text, char delimiter) {
  std::vector<PlainRecord> records;
  std::uint64_t line = 1;
  std::size_t i = 0;
  // Passes over the line ending at i (LF, CR LF or CR).
  const auto passLineEnd = [&] {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    ++i;
    ++line;
  };
  const auto isLineEnd = [&](std::size_t at) {
    return at < text.size() && (text[at] == '\n' || text[at] == '\r');
  };
  while (i < text.size()) {
    if (isLineEnd(i)) {  // an empty line
      passLineEnd();
      continue;
    }
    PlainRecord record;
    record.line = line;
    for (;;) {
      std::string field;
      // Only a quote in first place opens a quoted field. A line of just two quotes is therefore a
      // record with one empty field, unlike an empty line.
      if (i < text.size() && text[i] == '"') {
        // Kept for the error: by the time the end of the text shows the quote was never closed,
        // `line` may be far below it.
        const std::uint64_t opened = line;
        ++i;
        for (;;) {
          if (i == text.size()) throw CsvSyntaxError(opened, "a quoted field is not closed");
          if (text[i] == '"') {
            // Two quotes stand for one and the field goes on, so "a""b" reads as a"b; a single
            // quote closes the field.
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field.push_back('"');
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          if (isLineEnd(i)) {
            const std::size_t from = i;
            passLineEnd();
            // The line ending goes into the field just as it was written, CR LF as both
            // characters, while the line count still moves on.
            field.append(text.substr(from, i - from));
            continue;
          }
          field.push_back(text[i++]);
        }
        if (i < text.size() && text[i] != delimiter && !isLineEnd(i)) {
          throw CsvSyntaxError(line, "text after the closing quote of a field");
        }
      } else {
        while (i < text.size() && text[i] != delimiter && !isLineEnd(i)) field.push_back(text[i++]);
      }
      record.fields.push_back(std::move(field));
      if (i < text.size() && text[i] == delimiter) {
        ++i;
        continue;  // "a," at the very end: an empty last field
      }
      // The last record may end with the text instead of a line ending.
      if (i < text.size()) passLineEnd();
      break;
    }
    records.push_back(std::move(record));
  }
  return records;
}

}  // namespace

std::optional<std::string> ReferenceVerify(const VerifyOptions& options,
                                           const std::vector<ReferenceInput>& inputs,
                                           std::uint64_t* invalid) {
  try {
    CheckVerifyOptions(options);
  } catch (const CommandError&) {
    return std::nullopt;
  }
  Reference reference(options, inputs.size() > 1);
  // Without --append the columns do not depend on the input, so the header is there even when
  // every input is empty. With --append it waits for the first record.
  if (!options.append) reference.Header(nullptr, false);
  std::optional<std::size_t> width;
  std::vector<std::string> firstHeader;
  for (const ReferenceInput& input : inputs) {
    std::string text = DecodeToUtf8(input.bytes, options.encoding);
    if (!options.column) {
      if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
      std::uint64_t number = 0;
      for (const std::string_view line : LinesOf(text)) {
        reference.Verdict(input.name, line, ++number, 0, false, nullptr);
      }
      continue;
    }
    // CSV: every record whole, the first a header when the column is
    // named or --header says so.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    std::vector<PlainRecord> records;
    try {
      records = RecordsOf(text, options.delimiter);
    } catch (const CsvSyntaxError&) {
      return std::nullopt;
    }
    if (records.empty()) continue;
    const bool header = FirstRecordIsHeader(options);
    std::size_t wanted = 0;
    try {
      wanted = ColumnIndexIn(options, records.front().fields, header);
    } catch (const CommandError&) {
      return std::nullopt;
    }
    // --append: every record as wide as the first input's header (or
    // first record), a short one filled with empty fields; a longer one,
    // or another header, only with --flexible.
    if (options.append) {
      if (!width) {
        // The first input that has records sets the width and header for all later ones; empty
        // inputs were passed over above.
        width = records.front().fields.size();
        // Other headers are compared only when there is a header; without one, a differing first
        // record is plain data.
        firstHeader = records.front().fields;
      } else if (header && records.front().fields != firstHeader && !options.flexible) {
        return std::nullopt;
      }
      reference.Header(&records.front().fields, header);
    }
    std::uint64_t number = 0;
    // Record numbers count data only and restart with each input: the record after a header is
    // number 1, as is the first record when there is none.
    for (std::size_t r = header ? 1 : 0; r < records.size(); ++r) {
      std::vector<std::string>& fields = records[r].fields;
      bool missing = wanted >= fields.size();
      if (options.append) {
        if (fields.size() > *width && !options.flexible) return std::nullopt;
        if (fields.size() < *width) {
          // Fills a short record so the report's columns line up: at width 3, a record of one
          // field gains two empty ones. It is marked missing even if the wanted column was
          // present.
          fields.resize(*width);
          missing = true;
        }
      }
      reference.Verdict(input.name, wanted < fields.size() ? fields[wanted] : std::string(),
                        records[r].line, ++number, missing,
                        options.append ? &fields : nullptr);
    }
  }
  // Set only on success and only if the caller asked; after nullopt the caller's value is
  // unchanged.
  if (invalid) *invalid = reference.Invalid();
  return reference.Finish();
}

}  // namespace talvenor::cli
