#include "number_functions.hpp"

#include "function_results.hpp"

#include <talvenor/id_kinds.hpp>
#include <talvenor/id_report.hpp>
#include <talvenor/number_report.hpp>
#include <talvenor/number_types.hpp>
#include <talvenor/text_scan.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

namespace talvenor::sqlite {
namespace {

// The rules' errors, named after the function that was called.
template <class Body>
auto Named(const char* function, Body&& body) {
  try {
    return body();
  } catch (const std::invalid_argument& error) {
    throw std::invalid_argument(std::string(function) + ": " + error.what());
  }
}

void ResultReport(sqlite3_context* context, NumberType type, std::string_view input) {
  std::string json;
  AppendNumberJsonReport(json, type, input, CheckNumber(type, input));
  ResultString(context, json);
  sqlite3_result_subtype(context, JsonSubtype);
}

void UbnValid(sqlite3_context* context, int, sqlite3_value** argv) {
  WithArgument(context, argv[0], [](sqlite3_context* c, std::string_view text) {
    sqlite3_result_int(c, CheckNumber(NumberType::BusinessNumber, text).valid() ? 1 : 0);
  });
}

void UbnCheck(sqlite3_context* context, int, sqlite3_value** argv) {
  WithArgument(context, argv[0], [](sqlite3_context* c, std::string_view text) {
    ResultReport(c, NumberType::BusinessNumber, text);
  });
}

void NumberValid(sqlite3_context* context, int argc, sqlite3_value** argv) {
  WithArguments<2>(context, argc, argv, [](sqlite3_context* c, const std::string_view* args) {
    const NumberType type = Named("talvenor_number_valid", [&] { return ParseNumberType(args[0]); });
    sqlite3_result_int(c, CheckNumber(type, args[1]).valid() ? 1 : 0);
  });
}

void NumberReport(sqlite3_context* context, int argc, sqlite3_value** argv) {
  WithArguments<2>(context, argc, argv, [](sqlite3_context* c, const std::string_view* args) {
    ResultReport(c, Named("talvenor_number_check", [&] { return ParseNumberType(args[0]); }),
                 args[1]);
  });
}

void NumberNormalise(sqlite3_context* context, int argc, sqlite3_value** argv) {
  WithArguments<2>(context, argc, argv, [](sqlite3_context* c, const std::string_view* args) {
    const NumberType type =
        Named("talvenor_number_normalise", [&] { return ParseNumberType(args[0]); });
    ResultString(c, NormaliseNumber(type, args[1]));
  });
}

MaskKeep KeepOf(const char* function, int argc, const std::string_view* args) {
  if (argc < 2) return MaskKeep{};
  return Named(function, [&] { return ParseMaskKeep(args[1]); });
}

void MaskIdOf(sqlite3_context* context, int argc, sqlite3_value** argv) {
  WithArguments<2>(context, argc, argv, [argc](sqlite3_context* c, const std::string_view* args) {
    const MaskKeep keep = KeepOf("talvenor_mask_id", argc, args);
    ResultString(c, MaskID(args[0], keep.head, keep.tail));
  });
}

void MaskText(sqlite3_context* context, int argc, sqlite3_value** argv) {
  WithArguments<3>(context, argc, argv, [&](sqlite3_context* c, const std::string_view* args) {
    TextScanOptions options;
    options.maskValidOnly = argc > 2 && sqlite3_value_int(argv[2]) != 0;
    ResultString(c, MaskIDsInText(args[0], KeepOf("talvenor_mask_text", argc, args), options));
  });
}

struct Function {
  const char* name;
  int arguments;
  void (*call)(sqlite3_context*, int, sqlite3_value**);
  int extraFlags;
};

constexpr Function Functions[] = {
    {"talvenor_ubn_valid", 1, UbnValid, 0},
    {"talvenor_ubn_check", 1, UbnCheck, SetsSubtype},
    {"talvenor_number_valid", 2, NumberValid, 0},
    {"talvenor_number_check", 2, NumberReport, SetsSubtype},
    {"talvenor_number_normalise", 2, NumberNormalise, 0},
    {"talvenor_mask_id", 1, MaskIdOf, 0},
    {"talvenor_mask_id", 2, MaskIdOf, 0},
    {"talvenor_mask_text", 1, MaskText, 0},
    {"talvenor_mask_text", 2, MaskText, 0},
    {"talvenor_mask_text", 3, MaskText, 0},
};

}  // namespace

int RegisterNumberFunctions(sqlite3* db) noexcept {
  constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
  for (const Function& function : Functions) {
    const int rc = sqlite3_create_function_v2(db, function.name, function.arguments,
                                              flags | function.extraFlags, nullptr,
                                              function.call, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

}  // namespace talvenor::sqlite
