// The rules as a WebAssembly module for the JavaScript package. Every
// export takes and gives plain numbers. Text comes in as JavaScript holds
// it, UTF-16 code units written into the module's memory (units()), and
// is turned into UTF-8 here, as an encoder would; results that are not
// numbers come back as JSON made by the rules' own writers (output()).
// The JavaScript side only marshals.
#include "talvenor/batch_arguments.hpp"
#include "talvenor/bytes.hpp"
#include "talvenor/id_check.hpp"
#include "talvenor/id_generate.hpp"
#include "talvenor/id_kinds.hpp"
#include "talvenor/id_report.hpp"
#include "talvenor/window_verdict.hpp"
#include "talvenor/places.hpp"
#include "module_io.hpp"
#include "utf16.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#define TALVENOR_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

using talvenor::js::Output;
using talvenor::js::TextOfUnits;
using talvenor::js::Units;

}  // namespace

// Room for `count` units; the address stays valid until a call asks for
// more room than there is.
TALVENOR_EXPORT(talvenor_units) std::uint16_t* UnitsRoom(std::size_t count) {
  return talvenor::js::UnitsRoom(count);
}

TALVENOR_EXPORT(talvenor_output) const char* OutputData() { return Output().data(); }

TALVENOR_EXPORT(talvenor_output_size) std::size_t OutputSize() {
  return Output().size();
}

TALVENOR_EXPORT(talvenor_shape_count) unsigned ShapeCount() {
  return static_cast<unsigned>(talvenor::IDShapeCount);
}

// The report of a shape as talvenor-cli writes it for an empty input:
// every field but "input" and "id" depends on the shape alone.
TALVENOR_EXPORT(talvenor_shape_report) void ShapeReport(unsigned shape) {
  std::string& out = Output();
  out.clear();
  talvenor::AppendJsonReport(
      out, {}, talvenor::ShapeResult(static_cast<talvenor::IDShape>(shape)));
}

// Checks the `count` units written to units(). Returns the result's shape,
// plus 1 << 16 when the report's "id" is not the text as given; the units
// then hold the id instead (as many units: a-z upper-cased, a lone
// surrogate as U+FFFD). JavaScript checks texts of ASCII characters
// itself, with the rules' tables (check_tables.cpp); these are the others.
TALVENOR_EXPORT(talvenor_check) unsigned Check(std::size_t count) {
  std::uint16_t* const from = Units();
  const std::string_view utf8 = TextOfUnits(from, count);
  const talvenor::IDShape shape = talvenor::CheckIDShape(utf8);
  const std::string id = talvenor::UpperCasedID(utf8);
  if (talvenor::js::SameText(id, from, count)) return shape;
  talvenor::js::WriteUtf16(id, from);
  return shape | (1u << 16);
}

// The reason (IDReason) of the `count` units written to units().
TALVENOR_EXPORT(talvenor_check_reason) unsigned CheckReason(std::size_t count) {
  return static_cast<unsigned>(talvenor::CheckID(TextOfUnits(Units(), count)).reason);
}

TALVENOR_EXPORT(talvenor_is_valid) bool IsValid(std::size_t count) {
  return talvenor::CheckID(TextOfUnits(Units(), count)).valid();
}

// The window's verification of the `count` units written to units():
// returns the outcome (WindowOutcome) and leaves
// {"text","message","caption","isError"} as JSON in the output.
TALVENOR_EXPORT(talvenor_verify) unsigned Verify(std::size_t count) {
  const talvenor::WindowVerdict verification =
      talvenor::WindowVerdictOf(TextOfUnits(Units(), count));
  std::string& out = Output();
  out.assign("{\"text\":");
  talvenor::AppendJsonString(out, verification.text);
  out.append(",\"message\":");
  talvenor::AppendJsonString(out, verification.message());
  out.append(",\"caption\":");
  talvenor::AppendJsonString(out, verification.caption);
  out.append(verification.IsError() ? ",\"isError\":true}" : ",\"isError\":false}");
  return static_cast<unsigned>(verification.outcome);
}

// The window's generation: the serial drawn as GenerateRandomID draws it,
// but from the caller's seed instead of the clock, for the place position
// and the gender named by the `count` units written to units() (read as
// generate's gender argument; "any" takes the gender from the seed's top
// bit). Leaves the number in the output; throws for a bad position or
// gender.
TALVENOR_EXPORT(talvenor_generate_id) void GenerateId(int placePosition,
                                                      std::size_t genderUnits,
                                                      std::uint32_t seedLow,
                                                      std::uint32_t seedHigh) {
  const std::uint64_t seed = (std::uint64_t{seedHigh} << 32) | seedLow;
  const std::optional<talvenor::Gender> named =
      talvenor::ParseGenderArgument(TextOfUnits(Units(), genderUnits));
  const talvenor::Gender gender =
      named ? *named : talvenor::AllGenders[seed >> 63];
  Output() = talvenor::ComposeID(placePosition, gender, talvenor::DrawSerial(seed));
}

// The region letters in code order, as a JSON array of
// {"letter","code","place","currentPlace"}.
TALVENOR_EXPORT(talvenor_places) void Places() {
  std::string& out = Output();
  out.assign("[");
  for (int position = 0; position < talvenor::RegionCount; ++position) {
    if (position > 0) out.push_back(',');
    const char letter = talvenor::LetterAt(position);
    out.append("{\"letter\":");
    talvenor::AppendJsonString(out, std::string_view(&letter, 1));
    out.append(",\"code\":");
    out.append(std::to_string(*talvenor::LetterCode(letter)));
    out.append(",\"place\":");
    talvenor::AppendJsonString(out, talvenor::PlaceNameAt(position));
    out.append(",\"currentPlace\":");
    talvenor::AppendJsonString(out, talvenor::CurrentPlaceNameAt(position));
    out.push_back('}');
  }
  out.push_back(']');
}
