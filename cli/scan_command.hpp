// talvenor-cli scan: finds numbers inside free text, or copies the text
// with every number found masked.
#pragma once

#include "io/decoding_source.hpp"
#include "io/output_buffer.hpp"
#include "row_writer.hpp"

#include "talvenor/number_types.hpp"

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
  // With mask: valid numbers only, near misses left in clear.
  bool validOnly = false;
  // Also numbers split by one line break.
  bool joinLines = false;
  // Personal numbers, or business numbers (統一編號; not with mask).
  NumberType type = NumberType::PersonalID;

  // -r: named folders are walked, in byte order of names at each level.
  bool recursive = false;
  // --follow (-R): symbolic links met in a folder are followed too.
  bool follow = false;
  // Globs on a file's base name (fnmatch): only files matching one of
  // --include (when any), and none of --exclude.
  std::vector<std::string> include;
  std::vector<std::string> exclude;

  // --redact: the masked number and a keyed hash instead of found and id;
  // the key is the bytes of --hash-key's file.
  bool redact = false;
  std::optional<std::string> hashKeyFile;

  // What is written: every find, or as grep's -c, -l, -L, -q, or counts
  // by kind and confidence.
  enum class Report { Finds, Count, FilesWithMatches, FilesWithoutMatch, Quiet, Summary };
  Report report = Report::Finds;

  // --kind (names as the rules give them) and --min-confidence.
  std::vector<std::string> kinds;
  std::optional<std::string> minConfidence;

  // Output line buffered (a terminal, --line-buffered): each line of a
  // live input is scanned once it is whole, without waiting for more.
  bool lineBuffered = false;
};

// Lists the numbers found, one row each (with "file" and "where" columns
// first when there are several inputs or folders, and always in JSON
// Lines; lines counted within each file), or writes the
// text masked in its own encoding. Returns 0 when nothing was found (or the
// text was masked), 1 when something was found, 2 after an error (the other
// files are still read). Throws CommandError for options that do not go
// together, before reading anything.
int RunScan(const ScanOptions& options, OutputBuffer& out);

}  // namespace talvenor::cli
