// verify read the plain way: each input whole in memory, split into lines
// or into CSV records (by a reading of its own, character by character,
// each field whole), each text checked with CheckID and its row rendered
// by the rules' report functions, one at a time. Slow and
// obvious on purpose: the differential test and the fuzz target hold the
// rows RunVerify builds in place to it byte for byte, and TALVENOR_PLAIN=1
// makes talvenor-cli verify through it, for timing.
#pragma once

#include "verify_command.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace talvenor::cli {

struct ReferenceInput {
  std::string name;   // as given, "-" for standard input
  std::string bytes;  // the whole input, in options.encoding
};

// What RunVerify writes for these inputs and options (files and ids in
// `options` are not read; inputs.size() > 1 adds the file column); none
// where RunVerify ends with an error (options refused, a CSV syntax error,
// no such column, a record wider than the header with --append). Inputs
// with a line longer than the line reader's buffer are outside its reach. `invalid`, when given, receives how many
// inputs were invalid.
std::optional<std::string> ReferenceVerify(const VerifyOptions& options,
                                           const std::vector<ReferenceInput>& inputs,
                                           std::uint64_t* invalid = nullptr);

}  // namespace talvenor::cli
