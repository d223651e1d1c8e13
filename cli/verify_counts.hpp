// verify's counts: one counter for each result a check can give, added up
// by reason, kind and place for --summary.
#pragma once

#include "io/output_buffer.hpp"
#include "row_writer.hpp"

#include "talvenor/internal/check_tables.hpp"

#include <array>
#include <cstdint>

namespace talvenor::cli {

class VerifyCounts {
 public:
  // One increment an input and no branch: the hot loop of --summary.
  void Add(ResultIndex result) noexcept { ++results_[result]; }

  std::uint64_t Inputs() const noexcept;
  std::uint64_t Invalid() const noexcept;

  // The summary as rows of group, name and count in `format`.
  void WriteRows(OutputBuffer& out, OutputFormat format) const;
  // The summary as one JSON object, by group (--summary --format json).
  void WriteObject(OutputBuffer& out) const;

 private:
  std::array<std::uint64_t, PossibleResultCount> results_{};
};

}  // namespace talvenor::cli
