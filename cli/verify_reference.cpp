#include "verify_reference.hpp"

#include "io/byte_source.hpp"
#include "io/command_error.hpp"
#include "io/csv_reader.hpp"
#include "io/decoding_source.hpp"
#include "io/output_buffer.hpp"
#include "row_writer.hpp"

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

class Reference {
 public:
  Reference(const VerifyOptions& options, bool severalInputs)
      : options_(options),
        several_(severalInputs),
        table_(TableFormatOf(options.format)),
        separator_(options.format == OutputFormat::Csv ? ',' : '\t') {}

  bool Counting() const { return options_.summary || options_.quiet; }
  std::uint64_t Invalid() const { return invalid_; }

  // The header row, after the input's own columns (--append).
  void Header(const std::vector<std::string>* fields, bool named) {
    if (headerDone_) return;
    headerDone_ = true;
    if (Counting() || options_.format == OutputFormat::Jsonl) return;
    if (fields) {
      for (std::size_t i = 0; i < fields->size(); ++i) {
        AppendTableField(out_, table_, named ? (*fields)[i] : std::to_string(i + 1));
        out_.push_back(separator_);
      }
    }
    ReportColumns columns;
    columns.file = several_;
    columns.record = options_.column.has_value();
    AppendTableHeader(out_, table_, columns);
    out_.push_back('\n');
  }

  // One verdict: checked, counted and (unless left out) rendered.
  void Verdict(std::string_view name, std::string_view text, std::uint64_t line,
               std::uint64_t record, bool missing, const std::vector<std::string>* fields) {
    std::string normalised;
    bool changed = false;
    if (options_.normalise) changed = Normalise(text, normalised);
    const IDCheck check = CheckID(options_.normalise ? std::string_view(normalised) : text);
    Count(check);
    if (Counting()) return;
    if (check.valid() ? options_.onlyInvalid : options_.onlyValid) return;
    ReportContext context;
    if (several_) context.file = name;
    context.line = line;
    context.record = record;
    context.missingField = missing;
    context.normalised = changed;
    if (options_.normalise) context.checked = normalised;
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
        report.erase(0, 1);
      }
      out_.append(report);
    } else {
      if (fields) {
        for (const std::string& field : *fields) {
          AppendTableField(out_, table_, field);
          out_.push_back(separator_);
        }
      }
      AppendTableReport(out_, table_, text, check, context);
    }
    out_.push_back('\n');
  }

  std::string Finish() {
    if (!Counting()) return std::move(out_);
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

// The lines of `text`: split at each LF, a CR before it (or at the end of
// a last line without LF) no part of the line.
std::vector<std::string_view> LinesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (newline == std::string_view::npos) break;
    text.remove_prefix(newline + 1);
  }
  return lines;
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
  if (!options.append) reference.Header(nullptr, false);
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
    // CSV: the plain reader, field by field, each record gathered whole.
    std::size_t wanted = 0;
    std::optional<std::size_t> byNumber;
    {
      std::size_t number = 0;
      const auto end = std::from_chars(options.column->data(),
                                       options.column->data() + options.column->size(), number);
      if (end.ec == std::errc() && end.ptr == options.column->data() + options.column->size() &&
          number > 0) {
        byNumber = number - 1;
      }
    }
    TextSource source(text);
    CsvReader reader(source);
    reader.SetDelimiter(options.delimiter);
    std::vector<std::string> record;
    std::uint64_t recordLine = 0;
    std::uint64_t records = 0;
    bool headerSeen = !(options.header || !byNumber);
    wanted = byNumber.value_or(0);
    CsvField field;
    try {
      while (reader.Next(field)) {
        if (IsBlankLine(field)) continue;
        if (field.index == 0) recordLine = field.recordLine;
        record.emplace_back(field.text);
        if (!field.endsRecord) continue;
        if (!headerSeen) {
          headerSeen = true;
          if (!byNumber) {
            std::size_t at = 0;
            while (at < record.size() && record[at] != *options.column) ++at;
            if (at == record.size()) return std::nullopt;  // no such column
            wanted = at;
          }
          if (options.append) reference.Header(&record, true);
          record.clear();
          continue;
        }
        ++records;
        if (options.append) reference.Header(&record, false);
        const bool missing = wanted >= record.size();
        reference.Verdict(input.name, missing ? std::string_view() : record[wanted], recordLine,
                          records, missing, options.append ? &record : nullptr);
        record.clear();
      }
    } catch (const CsvSyntaxError&) {
      return std::nullopt;
    }
  }
  if (invalid) *invalid = reference.Invalid();
  return reference.Finish();
}

}  // namespace talvenor::cli
