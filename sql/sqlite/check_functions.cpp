#include "check_functions.hpp"

#include "function_results.hpp"

#include <talvenor/id_check.hpp>
#include <talvenor/id_kinds.hpp>
#include <talvenor/id_report.hpp>
#include <talvenor/normalise.hpp>

#include <string>
#include <string_view>

namespace talvenor::sqlite {
namespace {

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
