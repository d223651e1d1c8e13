// What every scalar function of the module shares: NULL in gives NULL out,
// the arguments' bytes as the rules read them, and text out that is always
// valid text.
#pragma once

#include "argument_bytes.hpp"
#include "guarded_call.hpp"
#include "sqlite_api.hpp"

#include <talvenor/bytes.hpp>

#include <string>
#include <string_view>

namespace talvenor::sqlite {

// The names come from the rules' static tables, so SQLite need not copy
// them.
inline void ResultName(sqlite3_context* context, std::string_view name) noexcept {
  sqlite3_result_text64(context, name.data(), name.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Text made from the argument's bytes: a byte that is not UTF-8 would make
// the result invalid text in any encoding, so it goes out as U+FFFD. SQLite
// turns the UTF-8 into a UTF-16 database's encoding.
inline void ResultString(sqlite3_context* context, const std::string& text) {
  const std::string valid = ValidUtf8(text);
  sqlite3_result_text64(context, valid.data(), valid.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// SQLite's JSON functions take text of this subtype as JSON, so that
// json_object('info', talvenor_info(id)) nests the object instead of
// quoting it.
inline constexpr unsigned int JsonSubtype = 'J';

// Newer SQLite asks functions that set a subtype to say so.
#ifdef SQLITE_RESULT_SUBTYPE
inline constexpr int SetsSubtype = SQLITE_RESULT_SUBTYPE;
#else
inline constexpr int SetsSubtype = 0;
#endif

// Runs `answer(context, bytes)` for a non-NULL argument; NULL gives NULL.
template <class Answer>
void WithArgument(sqlite3_context* context, sqlite3_value* value, Answer&& answer) noexcept {
  if (sqlite3_value_type(value) == SQLITE_NULL) {
    sqlite3_result_null(context);
    return;
  }
  const auto bytes = ArgumentBytes(value);
  if (!bytes) {
    sqlite3_result_error_nomem(context);
    return;
  }
  GuardedCall(context, [&] { answer(context, *bytes); });
}

// Runs `answer(context, bytes)` with the bytes of every argument when none
// is NULL (bytes[i] for argv[i]); any NULL gives NULL.
template <int Count, class Answer>
void WithArguments(sqlite3_context* context, int argc, sqlite3_value** argv,
                   Answer&& answer) noexcept {
  std::string_view bytes[Count];
  for (int i = 0; i < argc && i < Count; ++i) {
    if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
      sqlite3_result_null(context);
      return;
    }
    const auto argument = ArgumentBytes(argv[i]);
    if (!argument) {
      sqlite3_result_error_nomem(context);
      return;
    }
    bytes[i] = *argument;
  }
  GuardedCall(context, [&] { answer(context, bytes); });
}

}  // namespace talvenor::sqlite
