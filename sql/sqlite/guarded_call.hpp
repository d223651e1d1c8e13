// No C++ exception may unwind into SQLite's C frames: every entry point of
// the module runs its body through one of these, which turn an exception
// into SQLite's own error.
#pragma once

#include "sqlite_api.hpp"

#include <exception>
#include <new>

namespace talvenor::sqlite {

// For scalar functions: the error becomes the statement's error.
template <class Body>
void GuardedCall(sqlite3_context* context, Body&& body) noexcept {
  try {
    body();
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(context);
  } catch (const std::exception& error) {
    sqlite3_result_error(context, error.what(), -1);
  } catch (...) {
    sqlite3_result_error(context, "talvenor: unexpected failure", -1);
  }
}

// For virtual-table methods: the message goes to the table's zErrMsg, the
// result code back to SQLite.
template <class Body>
int GuardedCall(sqlite3_vtab* table, Body&& body) noexcept {
  const auto fail = [table](const char* message) {
    sqlite3_free(table->zErrMsg);
    table->zErrMsg = sqlite3_mprintf("%s", message);
    return SQLITE_ERROR;
  };
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return SQLITE_NOMEM;
  } catch (const std::exception& error) {
    return fail(error.what());
  } catch (...) {
    return fail("talvenor: unexpected failure");
  }
}

}  // namespace talvenor::sqlite
