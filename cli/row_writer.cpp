/*
 * Turns typed values into rows of one output format, appended straight to the shared OutputBuffer.
 * The constructor works out once what goes before each column, so a value call has Separate append
 * that prefix and step to the next column, then writes the value itself. Begin goes back to the
 * first column, and End closes the row and commits it.
 */
#include "row_writer.hpp"

#include <charconv>
#include <string>

namespace talvenor::cli {

std::optional<OutputFormat> ParseOutputFormat(std::string_view name) noexcept {
  for (const OutputFormatName& entry : OutputFormatNames) {
    if (entry.name == name) return entry.format;
  }
  return std::nullopt;
}

TableFormat TableFormatOf(OutputFormat format) noexcept {
  // Jsonl would come out as Tsv, so the methods here test for it first.
  return format == OutputFormat::Csv ? TableFormat::Csv : TableFormat::Tsv;
}

RowWriter::RowWriter(OutputBuffer& out, OutputFormat format,
                     std::vector<std::string_view> columns)
    : out_(out), format_(format), columns_(std::move(columns)) {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (format_ == OutputFormat::Jsonl) {
      // Columns "letter" and "code" give "letter": and ,"code": here. Names go in unescaped, so
      // they must hold no quote or backslash.
      before_.push_back((i > 0 ? ",\"" : "\"") + std::string(columns_[i]) + "\":");
    } else {
      before_.emplace_back(i > 0 ? (format_ == OutputFormat::Csv ? "," : "\t") : "");
    }
  }
}

void RowWriter::Header() {
  if (format_ == OutputFormat::Jsonl) return;
  const char separator = format_ == OutputFormat::Csv ? ',' : '\t';
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (i > 0) out_.Append(separator);
    out_.Append(columns_[i]);
  }
  out_.Append('\n');
}

void RowWriter::Begin() {
  column_ = 0;
  if (format_ == OutputFormat::Jsonl) out_.Append('{');
}

void RowWriter::Separate() {
  // No bounds check: a row with more values than columns would read past the end.
  const std::string& before = before_[column_];
  // A table's one separator byte without a call to copy it.
  if (before.size() == 1) {
    out_.Append(before.front());
  } else {
    out_.Append(before);
  }
  ++column_;
}

void RowWriter::Text(std::string_view value) {
  Separate();
  if (format_ == OutputFormat::Jsonl) {
    AppendJsonString(out_.Text(), value);
  } else {
    AppendTableField(out_.Text(), TableFormatOf(format_), value);
  }
}

void RowWriter::TextList(const std::vector<std::string_view>& values) {
  Separate();
  std::string& out = out_.Text();
  if (format_ == OutputFormat::Jsonl) {
    out.push_back('[');
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i > 0) out.push_back(',');
      AppendJsonString(out, values[i]);
    }
    out.push_back(']');
    return;
  }
  std::string joined;
  for (const std::string_view value : values) {
    if (!joined.empty()) joined.push_back(' ');
    joined.append(value);
  }
  AppendTableField(out, TableFormatOf(format_), joined);
}

void RowWriter::Number(std::uint64_t value) {
  Separate();
  // Written in place: the digits need no copy.
  std::string& text = out_.Text();
  const std::size_t at = text.size();
  // The largest 64-bit value, 18446744073709551615, has 20 digits, so to_chars cannot run out of
  // room; the resize after it cuts the unused rest.
  text.resize(at + 20);
  const auto result = std::to_chars(text.data() + at, text.data() + at + 20, value);
  text.resize(static_cast<std::size_t>(result.ptr - text.data()));
}

void RowWriter::Bool(bool value) {
  Separate();
  out_.Append(value ? "true" : "false");
}

void RowWriter::Null() {
  Separate();
  // In TSV and CSV the separator alone stands for the value, which leaves the field empty.
  if (format_ == OutputFormat::Jsonl) out_.Append("null");
}

void RowWriter::End() {
  if (format_ == OutputFormat::Jsonl) out_.Append('}');
  out_.Append('\n');
  out_.Commit();
}

}  // namespace talvenor::cli
