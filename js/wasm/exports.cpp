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
#include "talvenor/internal/check_tables.hpp"
#include "talvenor/places.hpp"
#include "talvenor/window_verdict.hpp"
#include "call_guard.hpp"
#include "module_io.hpp"
#include "utf16.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#define TALVENOR_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

using talvenor::js::Output;
using talvenor::js::TextOfUnits;
using talvenor::js::Units;

// Where texts checked together end, and their results (talvenor_check_many).
std::vector<std::uint32_t> ends;
std::vector<talvenor::ResultIndex> indices;

// The result index of `count` units. Ten units below 0x80 are the same
// ten bytes in UTF-8, the common case, and go to the check without the
// conversion.
talvenor::ResultIndex ResultIndexOfUnits(const std::uint16_t* units, std::size_t count) {
  if (count == talvenor::IDLength) {
    char bytes[talvenor::IDLength];
    unsigned seen = 0;
    for (int i = 0; i < talvenor::IDLength; ++i) {
      seen |= units[i];
      bytes[i] = static_cast<char>(units[i]);
    }
    if (seen < 0x80) return talvenor::CheckTenAsciiIndex(bytes);
  }
  return talvenor::InlineCheckResultIndex(TextOfUnits(units, count));
}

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

// How many results the rules' check can give (PossibleResults()). The
// checks below answer with an index into that list.
TALVENOR_EXPORT(talvenor_possible_result_count) unsigned PossibleResultCount() {
  return static_cast<unsigned>(talvenor::PossibleResults().size());
}

// The result at an index of PossibleResults() as the report talvenor-cli
// writes for an empty input, in the output: every field but "input" and
// "id" depends on the result alone.
TALVENOR_EXPORT(talvenor_possible_result) void PossibleResult(unsigned index) {
  std::string& out = Output();
  out.clear();
  talvenor::AppendJsonReport(out, {}, talvenor::PossibleResults()[index]);
}

// Checks the `count` units written to units(), as UTF-8 (the way
// talvenor_check_many and talvenor_check_index take ten ASCII units
// straight is held to this one by the package's tests). Returns the
// result's index, plus 1 << 16 when the report's "id" (UpperCasedID) is not
// the text as given; the units then hold the id instead (as many units:
// a-z upper-cased, a lone surrogate as U+FFFD).
TALVENOR_EXPORT(talvenor_check) unsigned Check(std::size_t count) {
  std::uint16_t* const units = Units();
  const std::string_view utf8 = TextOfUnits(units, count);
  const unsigned index = talvenor::CheckResultIndex(utf8);
  if (utf8.size() == count) {
    // As many bytes as units: every unit is ASCII, and the id is the bytes
    // upper-cased one by one.
    unsigned changed = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const char upper = talvenor::UpperAscii(utf8[i]);
      changed |= static_cast<unsigned>(upper != utf8[i]);
      units[i] = static_cast<unsigned char>(upper);
    }
    return index | (changed << 16);
  }
  const std::string id = talvenor::UpperCasedID(utf8);
  if (talvenor::js::SameText(id, units, count)) return index;
  talvenor::js::WriteUtf16(id, units);
  return index | (1u << 16);
}

// The result index of the `count` units written to units().
TALVENOR_EXPORT(talvenor_check_index) unsigned CheckIndex(std::size_t count) {
  return ResultIndexOfUnits(Units(), count);
}

// Room for the ends of `count` texts, for talvenor_check_many.
TALVENOR_EXPORT(talvenor_ends) std::uint32_t* EndsRoom(std::size_t count) {
  if (ends.size() < count) ends.resize(count);
  return ends.data();
}

// Checks `count` texts at once: their units written one after another to
// units(), the end of each (in units from the start) to ends(). Returns
// the address of their result indices, one 16-bit number a text, valid
// until the next call.
TALVENOR_EXPORT(talvenor_check_many) const talvenor::ResultIndex* CheckMany(std::size_t count) {
  if (indices.size() < count) indices.resize(count);
  const std::uint16_t* const units = Units();
  std::uint32_t start = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t end = ends[i];
    indices[i] = ResultIndexOfUnits(units + start, end - start);
    start = end;
  }
  return indices.data();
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
  const std::string_view genderText = TextOfUnits(Units(), genderUnits);
  std::string id;
  {
    const talvenor::js::CallGuard guard;
    const std::optional<talvenor::Gender> named = talvenor::ParseGenderArgument(genderText);
    const talvenor::Gender gender = named ? *named : talvenor::AllGenders[seed >> 63];
    id = talvenor::ComposeID(placePosition, gender, talvenor::DrawSerial(seed));
  }
  Output() = std::move(id);
}

// The place table (PlaceTable) in code order, as a JSON array of
// {"letter","code","place","currentPlace","retiredSince","kindsIssued"}:
// retiredSince null while the letter is given, kindsIssued the names of
// the kinds given with it today.
TALVENOR_EXPORT(talvenor_places) void Places() {
  std::string& out = Output();
  out.assign("[");
  for (const talvenor::Place& place : talvenor::PlaceTable) {
    if (out.size() > 1) out.push_back(',');
    out.append("{\"letter\":");
    talvenor::AppendJsonString(out, std::string_view(&place.letter, 1));
    out.append(",\"code\":");
    out.append(std::to_string(*talvenor::LetterCode(place.letter)));
    out.append(",\"place\":");
    talvenor::AppendJsonString(out, place.listName);
    out.append(",\"currentPlace\":");
    talvenor::AppendJsonString(out, place.currentName);
    out.append(",\"retiredSince\":");
    if (place.retired()) {
      talvenor::AppendJsonString(out, place.retiredSince);
    } else {
      out.append("null");
    }
    out.append(",\"kindsIssued\":[");
    for (const talvenor::IDKind kind : place.kindsIssued()) {
      if (out.back() != '[') out.push_back(',');
      talvenor::AppendJsonString(out, talvenor::KindName(kind));
    }
    out.append("]}");
  }
  out.push_back(']');
}
