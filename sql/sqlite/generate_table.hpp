// talvenor_generate: an eponymous table-valued function that yields
// generated numbers, one a row, in a column `id`:
//   SELECT id FROM talvenor_generate(count [, seed, kind, place, gender,
//                                    unique])
#pragma once

#include "sqlite_api.hpp"

namespace talvenor::sqlite {

// Registers the table-valued function on the connection. Returns an SQLite
// result code.
int RegisterGenerateTable(sqlite3* db) noexcept;

}  // namespace talvenor::sqlite
