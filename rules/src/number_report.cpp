/*
 * Appends one number's check result to `out` as a JSON object, leaving whatever `out` already
 * holds in place.
 */
#include "talvenor/number_report.hpp"

#include "talvenor/id_report.hpp"

namespace talvenor {

void AppendNumberJsonReport(std::string& out, NumberType type, std::string_view input,
                            const NumberCheck& check) {
  out.append("{\"input\":");
  AppendJsonString(out, input);
  out.append(",\"type\":\"");
  out.append(NumberTypeName(type));
  out.append(check.valid() ? "\",\"valid\":true" : "\",\"valid\":false");
  out.append(",\"reason\":\"");
  out.append(ReasonName(check.reason));
  out.append("\",\"position\":");
  // Tests whether a position is present, not its value, so a fault at the first character prints 0
  // and not null.
  out.append(check.position ? std::to_string(*check.position) : "null");
  out.append(",\"legacy\":");
  // The flag is filled in for business numbers alone, so other types print null, not false.
  if (type != NumberType::BusinessNumber) {
    out.append("null");
  } else {
    out.append(check.legacy ? "true" : "false");
  }
  out.push_back('}');
}

}  // namespace talvenor
