// talvenor_ubn_generate: an eponymous table-valued function that yields
// random valid 統一編號, one a row, in a column `id`:
//   SELECT id FROM talvenor_ubn_generate(count [, seed, legacy_only])
// The same seed gives the same numbers in every front end; legacy_only
// (true or 1) keeps to numbers that pass the rule of before 2023 as well.
#pragma once

#include "sqlite_api.hpp"

namespace talvenor::sqlite {

// Registers the table-valued function on the connection. Returns an SQLite
// result code.
int RegisterUbnGenerateTable(sqlite3* db) noexcept;

}  // namespace talvenor::sqlite
