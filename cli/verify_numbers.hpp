// talvenor-cli verify --type TYPE for the numbers other than the personal
// one (統一編號 and the numbers checked by form alone): each line, --id or
// CSV field checked by the rules' CheckNumber, one row each with the
// fields of the rules' number report.
#pragma once

#include "io/output_buffer.hpp"
#include "verify_command.hpp"

#include "talvenor/number_types.hpp"

namespace talvenor::cli {

// Returns 0 when every input was valid, 1 when one was not, 2 after an
// error (the other files are still read). Throws CommandError for options
// that do not go with a type other than id (--append, --summary), before
// reading anything.
int RunVerifyNumbers(const VerifyOptions& options, NumberType type, OutputBuffer& out);

}  // namespace talvenor::cli
