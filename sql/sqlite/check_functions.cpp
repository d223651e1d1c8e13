#include "check_functions.hpp"

#include "argument_bytes.hpp"
#include "guarded_call.hpp"

#include <talvenor/bytes.hpp>
#include <talvenor/id_check.hpp>
#include <talvenor/id_kinds.hpp>
#include <talvenor/id_report.hpp>
#include <talvenor/normalise.hpp>

#include <string>
#include <string_view>

namespace talvenor::sqlite {
namespace {

// The names come from the rules' static tables, so SQLite need not copy
// them.
void ResultName(sqlite3_context* context, std::string_view name) noexcept {
  sqlite3_result_text64(context, name.data(), name.size(), SQLITE_STATIC,
                        SQLITE_UTF8);
}

// Text made from the argument's bytes: a byte that is not UTF-8 would make
// the result invalid text in any encoding, so it goes out as U+FFFD. SQLite
// turns the UTF-8 into a UTF-16 database's encoding.
void ResultString(sqlite3_context* context, const std::string& text) {
  const std::string valid = ValidUtf8(text);
  sqlite3_result_text64(context, valid.data(), valid.size(), SQLITE_TRANSIENT,
                        SQLITE_UTF8);
}

// Runs `answer(context, bytes)` for a non-NULL argument; NULL gives NULL.
template <class Answer>
void WithArgument(sqlite3_context* context, sqlite3_value* value,
                  Answer&& answer) noexcept {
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

void Valid(sqlite3_context* context, int, sqlite3_value** argv) {
  WithArgument(context, argv[0], [](sqlite3_context* c, std::string_view id) {
    sqlite3_result_int(c, CheckID(id).valid() ? 1 : 0);
  });
}

void Reason(sqlite3_context* context, int, sqlite3_value** argv) {
  WithArgument(context, argv[0], [](sqlite3_context* c, std::string_view id) {
    ResultName(c, ReasonName(CheckID(id).reason));
  });
}

void Kind(sqlite3_context* context, int, sqlite3_value** argv) {
  WithArgument(context, argv[0], [](sqlite3_context* c, std::string_view id) {
    const IDCheck check = CheckID(id);
    if (check.kind) {
      ResultName(c, KindName(*check.kind));
    } else {
      sqlite3_result_null(c);
    }
  });
}

// SQLite's JSON functions take text of this subtype as JSON, so that
// json_object('info', talvenor_info(id)) nests the object instead of
// quoting it.
constexpr unsigned int JsonSubtype = 'J';

void Info(sqlite3_context* context, int, sqlite3_value** argv) {
  WithArgument(context, argv[0], [](sqlite3_context* c, std::string_view id) {
    std::string json;
    AppendJsonReport(json, id, CheckID(id));
    ResultString(c, json);
    sqlite3_result_subtype(c, JsonSubtype);
  });
}

void Mask(sqlite3_context* context, int, sqlite3_value** argv) {
  WithArgument(context, argv[0], [](sqlite3_context* c, std::string_view id) {
    ResultString(c, MaskID(id));
  });
}

// The rules' tidying of a copied number (spaces, hyphens, invisible
// characters, full-width forms, lower case), as talvenor-cli's --normalise
// and every other front end do it.
void NormaliseText(sqlite3_context* context, int, sqlite3_value** argv) {
  WithArgument(context, argv[0], [](sqlite3_context* c, std::string_view text) {
    ResultString(c, Normalise(text));
  });
}

// Newer SQLite asks functions that set a subtype to say so.
#ifdef SQLITE_RESULT_SUBTYPE
constexpr int SetsSubtype = SQLITE_RESULT_SUBTYPE;
#else
constexpr int SetsSubtype = 0;
#endif

struct CheckFunction {
  const char* name;
  void (*call)(sqlite3_context*, int, sqlite3_value**);
  int extraFlags;
};

constexpr CheckFunction CheckFunctions[] = {
    {"talvenor_valid", Valid, 0},
    {"talvenor_reason", Reason, 0},
    {"talvenor_kind", Kind, 0},
    {"talvenor_info", Info, SetsSubtype},
    {"talvenor_mask", Mask, 0},
    {"talvenor_normalise", NormaliseText, 0},
};

}  // namespace

int RegisterCheckFunctions(sqlite3* db) noexcept {
  constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  for (const CheckFunction& function : CheckFunctions) {
    const int rc = sqlite3_create_function_v2(
        db, function.name, 1, flags | function.extraFlags, nullptr,
        function.call, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

}  // namespace talvenor::sqlite
