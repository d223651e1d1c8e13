// The module's entry point. SQLite derives its name from the file name
// talvenor.so, so `.load talvenor` in the shell and
// sqlite3_load_extension(db, ".../talvenor", nullptr, ...) both find it.
#include "check_functions.hpp"
#include "generate_table.hpp"
#include "number_functions.hpp"
#include "ubn_generate_table.hpp"

#include <sqlite3ext.h>

SQLITE_EXTENSION_INIT1

extern "C" __attribute__((visibility("default"))) int sqlite3_talvenor_init(
    sqlite3* db, char** error, const sqlite3_api_routines* api) {
  SQLITE_EXTENSION_INIT2(api);
  int rc = talvenor::sqlite::RegisterCheckFunctions(db);
  if (rc == SQLITE_OK) rc = talvenor::sqlite::RegisterGenerateTable(db);
  if (rc == SQLITE_OK) rc = talvenor::sqlite::RegisterNumberFunctions(db);
  if (rc == SQLITE_OK) rc = talvenor::sqlite::RegisterUbnGenerateTable(db);
  if (rc != SQLITE_OK) {
    *error = sqlite3_mprintf("talvenor: cannot register its functions: %s",
                             sqlite3_errstr(rc));
  }
  return rc;
}
