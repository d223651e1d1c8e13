// The JSON object the database extensions give for a number of any type.
#include "talvenor/number_report.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

// Parses the type name once and gives the result to both the check and the report, so the two
// cannot disagree about the type.
std::string Report(std::string_view type, std::string_view input) {
  const talvenor::NumberType parsed = talvenor::ParseNumberType(type);
  std::string out;
  talvenor::AppendNumberJsonReport(out, parsed, input, talvenor::CheckNumber(parsed, input));
  return out;
}

// Legacy has three states: true or false for a business number, null for the other types. 00000005
// sums to 5, a multiple of 5 but not of 10, so it is valid without being legacy. Positions count
// from zero, so the X ending the ten-character invoice number is at 9.
TEST(NumberReport, KeysInOrderWithLegacyOnlyForBusinessNumbers) {
  const struct {
    std::string_view type, input, json;
  } cases[] = {
      {"ubn", "22099131",
       R"({"input":"22099131","type":"ubn","valid":true,"reason":"ok","position":null,"legacy":true})"},
      {"ubn", "00000005",
       R"({"input":"00000005","type":"ubn","valid":true,"reason":"ok","position":null,"legacy":false})"},
      {"ubn", "22822280",
       R"({"input":"22822280","type":"ubn","valid":false,"reason":"bad-checksum","position":7,"legacy":false})"},
      {"invoice", "AB1234567X",
       R"({"input":"AB1234567X","type":"invoice","valid":false,"reason":"bad-form","position":9,"legacy":null})"},
      {"donation-code", "123",
       R"({"input":"123","type":"donation-code","valid":true,"reason":"ok","position":null,"legacy":null})"},
      {"id", "A123456789",
       R"({"input":"A123456789","type":"id","valid":true,"reason":"ok","position":null,"legacy":null})"},
  };
  for (const auto& c : cases) EXPECT_EQ(Report(c.type, c.input), c.json) << c.input;
}

TEST(NumberReport, InputIsEscapedIntoValidJson) {
  // Seven characters, so the length is refused before the quote, stray byte or newline is looked
  // at, and no position is given.
  EXPECT_EQ(Report("ubn", "2209\"\xFF\n"),
            "{\"input\":\"2209\\\"\xEF\xBF\xBD\\u000a\",\"type\":\"ubn\",\"valid\":false,"
            "\"reason\":\"wrong-length\",\"position\":null,\"legacy\":false}");
}

}  // namespace
