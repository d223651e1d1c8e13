// Rows of named fields as TSV (with a header row), CSV (RFC 4180, with a
// header row) or JSON Lines: the output formats every command offers.
#pragma once

#include "io/output_buffer.hpp"

#include "talvenor/id_report.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace talvenor::cli {

enum class OutputFormat { Tsv, Csv, Jsonl };

// Every name --format takes, the default first: ParseOutputFormat and the
// command line's choices and help read it.
struct OutputFormatName {
  std::string_view name;
  OutputFormat format;
};
inline constexpr OutputFormatName OutputFormatNames[] = {
    {"tsv", OutputFormat::Tsv}, {"csv", OutputFormat::Csv}, {"jsonl", OutputFormat::Jsonl}};

std::optional<OutputFormat> ParseOutputFormat(std::string_view name) noexcept;

// The TSV/CSV flavour of the rules' report functions.
TableFormat TableFormatOf(OutputFormat format) noexcept;

class RowWriter {
 public:
  // `columns` are the field names, in order; they must outlive the writer.
  RowWriter(OutputBuffer& out, OutputFormat format,
            std::vector<std::string_view> columns);

  // The header row (TSV and CSV only).
  void Header();

  // One row: Begin, one call per column in order, End.
  void Begin();
  void Text(std::string_view value);
  // A list: a JSON array of strings, or in TSV and CSV the values joined
  // by spaces.
  void TextList(const std::vector<std::string_view>& values);
  void Number(std::uint64_t value);
  void Bool(bool value);
  void Null();
  void End();

 private:
  void Separate();

  OutputBuffer& out_;
  OutputFormat format_;
  std::vector<std::string_view> columns_;
  // What goes before each field: the separator, or in JSON Lines the key.
  std::vector<std::string> before_;
  std::size_t column_ = 0;
};

}  // namespace talvenor::cli
