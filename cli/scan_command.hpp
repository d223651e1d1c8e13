// talvenor-cli scan: finds numbers inside free text, or copies the text
// with every number found masked.
#pragma once

#include "io/decoding_source.hpp"
#include "io/output_buffer.hpp"
#include "row_writer.hpp"

#include <optional>
#include <string>
#include <vector>

namespace talvenor::cli {

struct ScanOptions {
  // Empty: standard input. "-" also names standard input.
  std::vector<std::string> files;
  // Also near misses: well-formed numbers that fail the checksum or name no
  // kind.
  bool all = false;
  OutputFormat format = OutputFormat::Tsv;
  // --format was given (it has no meaning with --mask).
  bool formatGiven = false;
  // Copy the text with the numbers masked instead of listing them.
  bool mask = false;
  // --mask-keep as given: HEAD,TAIL.
  std::optional<std::string> maskKeep;
  // Context words besides the built-in ones.
  std::vector<std::string> keywords;
  InputEncoding encoding = InputEncoding::Utf8;
  // Output line buffered (a terminal, --line-buffered): each line of a
  // live input is scanned once it is whole, without waiting for more.
  bool lineBuffered = false;
};

// Lists the numbers found, one row each (with a "file" column first when
// there are several inputs, lines counted within each file), or writes the
// text masked in its own encoding. Returns 0 when nothing was found (or the
// text was masked), 1 when something was found, 2 after an error (the other
// files are still read). Throws CommandError for options that do not go
// together, before reading anything.
int RunScan(const ScanOptions& options, OutputBuffer& out);

}  // namespace talvenor::cli
