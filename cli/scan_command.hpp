// talvenor-cli scan: finds numbers inside free text, or copies the text
// with every number found masked.
#pragma once

#include "output_buffer.hpp"
#include "row_writer.hpp"

#include <string>
#include <vector>

namespace talvenor::cli {

struct ScanOptions {
  // Empty: standard input. "-" also names standard input.
  std::vector<std::string> files;
  // Also well-formed numbers that fail the checksum or name no kind.
  bool all = false;
  OutputFormat format = OutputFormat::Tsv;
  // Copy the text with the numbers masked instead of listing them.
  bool mask = false;
  int keepHead = 3;
  int keepTail = 3;
};

// Returns 0 when nothing was found, 1 when something was, 2 after an error
// (the other files are still read).
int RunScan(const ScanOptions& options, OutputBuffer& out);

}  // namespace talvenor::cli
