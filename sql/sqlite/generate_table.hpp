// talvenor_generate: an eponymous table-valued function that yields
// generated numbers, one a row, in a column `id`, with the columns `valid`
// and `reason` labelling the rows an invalid share spoils:
//   SELECT id, valid, reason FROM talvenor_generate(count [, seed, kind,
//       place, gender, unique, category, invalid])
// The arguments are read, and the rows made, by the rules' batch arguments
// and rows, so that the same arguments give the same rows as in every
// other front end.
#pragma once

#include "sqlite_api.hpp"

namespace talvenor::sqlite {

// Registers the table-valued function on the connection. Returns an SQLite
// result code.
int RegisterGenerateTable(sqlite3* db) noexcept;

}  // namespace talvenor::sqlite
