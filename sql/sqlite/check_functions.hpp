// The scalar functions: talvenor_valid, talvenor_reason, talvenor_kind,
// talvenor_info, talvenor_mask and talvenor_normalise. talvenor_mask is the
// value act of masking, the same as talvenor_mask_id (number_functions.hpp).
#pragma once

#include "sqlite_api.hpp"

namespace talvenor::sqlite {

// Registers the functions on the connection. They are deterministic and
// innocuous, so CHECK constraints, indexes on expressions and generated
// columns may use them. Returns an SQLite result code.
int RegisterCheckFunctions(sqlite3* db) noexcept;

}  // namespace talvenor::sqlite
