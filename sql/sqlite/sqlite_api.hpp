// SQLite's extension interface for every file of the module but the entry
// point: calls go through the routine table that SQLite hands to
// sqlite3_talvenor_init, so the module links no libsqlite3 of its own.
#pragma once

#include <sqlite3ext.h>

SQLITE_EXTENSION_INIT3
