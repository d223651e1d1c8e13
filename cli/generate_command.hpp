// talvenor-cli generate: many numbers of one kind, reproducible from a
// seed, optionally each at most once, optionally some invalid on purpose.
#pragma once

#include "output_buffer.hpp"
#include "row_writer.hpp"

#include "talvenor/id_kinds.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace talvenor::cli {

struct GenerateOptions {
  std::uint64_t count = 0;
  std::string kind = "national";
  // Letters or place names; empty: every letter still issued for the kind.
  std::vector<std::string> places;
  std::string gender = "any";
  std::optional<std::string> category;
  // None: a seed from the system's random source.
  std::optional<std::uint64_t> seed;
  bool unique = false;
  // "0.1" or "10%"; none: every number valid and no label columns.
  std::optional<std::string> invalidRate;
  OutputFormat format = OutputFormat::Tsv;
};

// Throws CommandError for options that allow no number, before writing.
int RunGenerate(const GenerateOptions& options, OutputBuffer& out);

// The place positions a --place value names: a letter A-Z (any case) or a
// place name as PlaceNameMatches takes it; of several places with one name,
// those still issued for the kind (all of them when none is). Throws
// CommandError for a value that names no place.
std::vector<int> PlacesOfOption(const std::string& value, IDKind kind);

// A rate from "0.25" or "25%", 0 to 1; throws CommandError otherwise.
double ParseRate(const std::string& text);

}  // namespace talvenor::cli
