// A check of a number of any type (number_types.hpp) as programs and
// databases report it: one set of field names and one JSON object, so that
// the database extensions and the bindings say the same thing.
#pragma once

#include "talvenor/number_types.hpp"

#include <array>
#include <string>
#include <string_view>

namespace talvenor {

// The report's fields in order: the JSON keys.
inline constexpr std::array<std::string_view, 6> NumberReportFieldNames = {
    "input", "type", "valid", "reason", "position", "legacy"};

// Appends one JSON object, without a line ending, with exactly the keys of
// NumberReportFieldNames in that order: "type" is NumberTypeName(type),
// "position" null when the check gives none, "legacy" true or false for
// business numbers and null for every other type (none has a rule of
// before). The input is escaped as AppendJsonReport escapes it, so the
// result is always valid JSON and valid UTF-8.
void AppendNumberJsonReport(std::string& out, NumberType type, std::string_view input,
                            const NumberCheck& check);

}  // namespace talvenor
