// A check's result as programs and databases report it: one set of field
// names and one JSON object, shared by talvenor-cli and the database
// extensions so that they always say the same thing.
#pragma once

#include "talvenor/id_check.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace talvenor {

struct ReportContext {
  // The input's name (as given, "-" for standard input) when a program
  // reads more than one: a "file" key or column comes first. None leaves
  // it out.
  std::optional<std::string_view> file = std::nullopt;
  // 1-based line number (within its file); 0 leaves the "line" key out.
  std::uint64_t line = 0;
  // 1-based number of a CSV record, the header not counted (a record may
  // span lines); 0 leaves the "record" key, after "line", out.
  std::uint64_t record = 0;
  // The input was normalised before the check (talvenor-cli --normalise);
  // the report then says so.
  bool normalised = false;
  // The text that was checked, when it is not the input itself (after
  // normalisation); "id" is then this text upper-cased.
  std::optional<std::string_view> checked = std::nullopt;
  // The input is only the start of a longer text (talvenor-cli keeps a
  // bounded part of an over-long line); the report then says so.
  bool inputTruncated = false;
  // The input is the empty stand-in for a field its CSV record lacks; the
  // report then says so.
  bool missingField = false;
};

// The text as checked: a-z upper-cased, every other byte unchanged.
std::string UpperCasedID(std::string_view input);

// Appends one JSON object, without a line ending, with exactly these keys
// in this order: "file" (only when context.file is set), "line" (only when
// context.line > 0), "record" (only when context.record > 0), "input", "id",
// "valid", "reason", "position", "kind", "gender", "letter", "place" (the
// window's name for the letter), "current_place", "category", "notes" (an
// array of names). Missing values are null. Bytes that are not well-formed
// UTF-8 appear as U+FFFD, control characters as \u escapes, so the result
// is always valid JSON and valid UTF-8.
void AppendJsonReport(std::string& out, std::string_view input,
                      const IDCheck& check, const ReportContext& context = {});

// The masked form of a ten-character number: the first `keepHead` and the
// last `keepTail` characters kept, the rest replaced by '*'
// ("A123456789" -> "A12****789"). Text that is not ten ASCII characters
// comes back masked the same way, character by character.
std::string MaskID(std::string_view id, int keepHead = 3, int keepTail = 3);

// --- Tables and shared pieces --------------------------------------------

// The report's fields in order: the JSON keys, and the TSV and CSV columns.
inline constexpr std::array<std::string_view, 13> ReportFieldNames = {
    "line",  "input",  "id",     "valid",         "reason",
    "position", "kind", "gender", "letter",       "place",
    "current_place",   "category", "notes"};

// Notes the report adds to IDCheck's own (NoteName), in this order after
// them.
inline constexpr std::string_view NormalisedNoteName = "normalised";
inline constexpr std::string_view TruncatedNoteName = "input-truncated";
inline constexpr std::string_view MissingFieldNoteName = "missing-field";

// The columns a row of many inputs begins with: "file" (the input's name as
// given, "-" for standard input; only with more than one input), then
// "line" (within that input), then "record" (CSV input only). Every
// program writing rows about several inputs uses them, in this order.
inline constexpr std::string_view FileFieldName = "file";
inline constexpr std::string_view RecordFieldName = "record";
inline constexpr std::string_view StandardInputName = "-";

enum class TableFormat : std::uint8_t { Tsv, Csv };

// Appends `text` as one JSON string, quotes included, escaped as
// AppendJsonReport escapes its strings.
void AppendJsonString(std::string& out, std::string_view text);

// The bytes that make a field other than a plain copy: TSV escapes them,
// CSV quotes the field. Programs that build rows in bulk copy a field with
// none of them as it is and hand any other to AppendTableField.
inline constexpr std::string_view TsvEscapedBytes{"\\\t\n\r\0", 5};
inline constexpr std::string_view CsvQuotedBytes = ",\"\r\n";
constexpr std::string_view SpecialTableBytes(TableFormat format) noexcept {
  return format == TableFormat::Csv ? CsvQuotedBytes : TsvEscapedBytes;
}

// Appends one field of a TSV or CSV row. TSV: backslash, tab, line feed,
// carriage return and NUL become \\, \t, \n, \r and \0. CSV (RFC 4180): a
// field holding a comma, a double quote, CR or LF is quoted, its quotes
// doubled. Every other byte is copied as it is.
void AppendTableField(std::string& out, TableFormat format,
                      std::string_view field);

// A field too long to hold whole, a piece at a time: the pieces in order,
// the first with `first`, the last with `last`, give what AppendTableField
// gives of the whole. `quoted` (CSV) says whether any piece of the field
// holds a byte of CsvQuotedBytes.
void AppendTableFieldPiece(std::string& out, TableFormat format, std::string_view piece,
                           bool quoted, bool first, bool last);
// The same for a JSON string: its text without the quotes around it, for
// pieces cut at UTF-8 character boundaries.
void AppendJsonStringPiece(std::string& out, std::string_view piece);

// The columns before the report's own: "file", "line" and "record", each
// when asked for.
struct ReportColumns {
  bool file = false;
  bool line = true;
  bool record = false;
};
// Appends the column names as one row, without a line ending.
void AppendTableHeader(std::string& out, TableFormat format, const ReportColumns& columns);

// Appends the report as one TSV or CSV row, without a line ending: the
// fields of AppendJsonReport in the same order ("line" only when
// context.line > 0), null values as empty fields, "valid" as true/false,
// the notes joined with ','.
void AppendTableReport(std::string& out, TableFormat format,
                       std::string_view input, const IDCheck& check,
                       const ReportContext& context = {});

// AppendTableReport in two parts, for programs that write many rows: the
// head is "file" (when context.file is set), "line" (when context.line >
// 0), "record" (when context.record > 0), "input" and "id"; the tail every
// later field, each with the separator before it.
void AppendTableReportHead(std::string& out, TableFormat format,
                           std::string_view input, const ReportContext& context = {});
// The tail depends only on the check and on context.normalised and
// context.inputTruncated, so a program can keep it for rows that share
// those.
void AppendTableReportTail(std::string& out, TableFormat format,
                           const IDCheck& check, const ReportContext& context = {});

}  // namespace talvenor
