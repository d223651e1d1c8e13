// talvenor-cli generate --type ubn: random valid 統一編號, reproducible from
// a seed.
#pragma once

#include "generate_command.hpp"

namespace talvenor::cli {

// Writes options.count business numbers in options.format (column "id"),
// each valid by the rule since 2023, or with `legacyOnly` by the rule
// before it as well. Throws CommandError for a count or seed the rules
// refuse. Returns 0.
int RunGenerateBusinessNumbers(const GenerateOptions& options, bool legacyOnly, OutputBuffer& out);

}  // namespace talvenor::cli
