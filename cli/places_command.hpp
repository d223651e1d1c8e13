// talvenor-cli places: every region letter with its place names then and
// now and the kinds of number issued with it, for --place and for reading
// verdicts.
#pragma once

#include "io/output_buffer.hpp"
#include "row_writer.hpp"

#include <optional>
#include <string>

namespace talvenor::cli {

struct PlacesOptions {
  // Only the letters whose letter is this, or whose names hold this text
  // (台 and 臺 alike).
  std::optional<std::string> filter;
  OutputFormat format = OutputFormat::Tsv;
};

// Returns 0 when it listed a place, 1 when the filter matched none.
int RunPlaces(const PlacesOptions& options, OutputBuffer& out);

}  // namespace talvenor::cli
