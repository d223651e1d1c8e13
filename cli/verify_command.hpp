// talvenor-cli verify: one verdict per input line (or CSV field), or a
// summary of them.
#pragma once

#include "io/decoding_source.hpp"
#include "io/output_buffer.hpp"
#include "row_writer.hpp"

#include <optional>
#include <string>
#include <vector>

namespace talvenor::cli {

struct VerifyOptions {
  // Empty: standard input. "-" also names standard input.
  std::vector<std::string> files;
  // A column of CSV input: a 1-based number or a header name.
  std::optional<std::string> column;
  // The first CSV record is a header (implied by a column name).
  bool header = false;
  OutputFormat format = OutputFormat::Tsv;
  bool summary = false;
  bool onlyInvalid = false;
  bool normalise = false;
  // Numbers given on the command line, checked instead of files.
  std::vector<std::string> ids;
  // Field separator of CSV input.
  char delimiter = ',';
  bool delimiterGiven = false;
  // Each record whole before its verdict (with --column).
  bool append = false;
  bool onlyValid = false;
  // Nothing written: the exit status answers.
  bool quiet = false;
  // --summary as one JSON object.
  bool summaryJson = false;
  // --format was given (for the options it does not go with).
  bool formatGiven = false;
  // What the input files are written in; the output is UTF-8.
  InputEncoding encoding = InputEncoding::Utf8;
  // --append: keep records with more fields than the header, and inputs
  // with other headers than the first.
  bool flexible = false;
};

// Whether the first CSV record is a header: --column names a column, or
// --header says so.
bool FirstRecordIsHeader(const VerifyOptions& options);

// The 0-based index of --column in an input whose first record is `first`
// (its header when `header`): a number counts from 1; NAME is the first
// column so named, NAME[n] the n-th. Throws CommandError (naming the
// input's columns) when there is none such.
std::size_t ColumnIndexIn(const VerifyOptions& options, const std::vector<std::string>& first,
                          bool header);

// The names of the columns --append adds after the input's `names` (the
// report's columns, "file" first when `severalInputs`): each that is
// already a name gets the prefix "verify_" until it is not.
std::vector<std::string> AppendedColumnNames(const VerifyOptions& options, bool severalInputs,
                                             const std::vector<std::string>& names);

// The text of -d/--delimiter as a byte: one character, or "tab". Throws
// CommandError saying what it takes.
char ParseDelimiter(const std::string& text);

// Throws CommandError (status 2) for options that do not go together,
// saying what to do instead.
void CheckVerifyOptions(const VerifyOptions& options);

// Writes the results to `out`; error messages go to standard error.
// Returns 0 when every input was valid, 1 when one was not, 2 after an
// error (the other files are still read).
int RunVerify(const VerifyOptions& options, OutputBuffer& out);

}  // namespace talvenor::cli
