// talvenor-cli generate: many numbers of one kind, reproducible from a
// seed, optionally each at most once, optionally some invalid on purpose.
#pragma once

#include "io/output_buffer.hpp"
#include "row_writer.hpp"

#include "talvenor/batch_arguments.hpp"
#include "talvenor/id_batch.hpp"
#include "talvenor/id_kinds.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace talvenor::cli {

// The options as given on the command line; their values are read by the
// rules' batch arguments (batch_arguments.hpp), so that every front end takes
// the same values.
struct GenerateOptions {
  std::string count;
  std::string kind{KindName(BatchOptions{}.kind)};
  // Letters or place names; empty: every letter still issued for the kind.
  std::vector<std::string> places;
  std::string gender{AnyGenderArgument};
  std::optional<std::string> category;
  // None: a seed from the system's random source.
  std::optional<std::string> seed;
  bool unique = false;
  // "0.1" or "10%"; none: every number valid and no label columns.
  std::optional<std::string> invalidRate;
  OutputFormat format = OutputFormat::Tsv;
  // Whether a TSV or CSV table starts with its header row.
  bool header = true;
};

// The batch the options ask for. Throws CommandError, with the option's
// name, for a value the rules refuse.
BatchRequest RequestOf(const GenerateOptions& options);

// Throws CommandError for options that allow no number, before writing.
int RunGenerate(const GenerateOptions& options, OutputBuffer& out);

}  // namespace talvenor::cli
