// The rules as a WebAssembly module for the JavaScript package. Every
// export takes and gives plain numbers. Text comes in as JavaScript holds
// it, UTF-16 code units written into the module's memory (units()), and
// is turned into UTF-8 here, as an encoder would; results that are not
// numbers come back as JSON made by the rules' own writers (output()).
// The JavaScript side only marshals.
#include "talvenor/id_check.hpp"
#include "talvenor/id_generate.hpp"
#include "talvenor/id_kinds.hpp"
#include "talvenor/id_report.hpp"
#include "talvenor/id_verify.hpp"
#include "talvenor/region_letters.hpp"
#include "module_io.hpp"
#include "utf16.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#define TALVENOR_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

using talvenor::js::Output;
using talvenor::js::TextOfUnits;
using talvenor::js::Units;

// Ten ASCII units as ten bytes, the common case of every check: true when
// all ten are below 0x80, with the bytes written to `bytes`.
bool TenAsciiBytes(const std::uint16_t* from, std::size_t count, char* bytes) {
  if (count != static_cast<std::size_t>(talvenor::IDLength)) return false;
  unsigned all = 0;
  for (int i = 0; i < talvenor::IDLength; ++i) {
    all |= from[i];
    bytes[i] = static_cast<char>(from[i]);
  }
  return all < 0x80;
}

talvenor::IDShape ShapeOfUnits(const std::uint16_t* from, std::size_t count) {
  char bytes[talvenor::IDLength];
  if (TenAsciiBytes(from, count, bytes)) {
    return talvenor::CheckIDShape(std::string_view(bytes, sizeof bytes));
  }
  return talvenor::CheckIDShape(TextOfUnits(from, count));
}

}  // namespace

TALVENOR_EXPORT(talvenor_alloc) void* Alloc(std::size_t size) {
  return std::malloc(size);
}

TALVENOR_EXPORT(talvenor_free) void Free(void* pointer) { std::free(pointer); }

// Room for `count` units; the address stays valid until the next call of
// units().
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

TALVENOR_EXPORT(talvenor_shape_reason) unsigned ShapeReason(unsigned shape) {
  return static_cast<unsigned>(
      talvenor::ShapeResult(static_cast<talvenor::IDShape>(shape)).reason);
}

// Checks the `count` units written to units(). Returns the result's shape,
// plus 1 << 16 when the report's "id" is not the text as given; the units
// then hold the id instead (as many units: a-z upper-cased, a lone
// surrogate as U+FFFD).
TALVENOR_EXPORT(talvenor_check) unsigned Check(std::size_t count) {
  std::uint16_t* const from = Units();
  char bytes[talvenor::IDLength];
  const bool ascii = TenAsciiBytes(from, count, bytes);
  const std::string_view utf8 =
      ascii ? std::string_view(bytes, sizeof bytes) : TextOfUnits(from, count);
  const talvenor::IDShape shape = talvenor::CheckIDShape(utf8);
  const std::string id = talvenor::UpperCasedID(utf8);
  if (talvenor::js::SameText(id, from, count)) return shape;
  talvenor::js::WriteUtf16(id, from);
  return shape | (1u << 16);
}

TALVENOR_EXPORT(talvenor_is_valid) bool IsValid(std::size_t count) {
  return talvenor::ShapeResult(ShapeOfUnits(Units(), count)).valid();
}

// IsValid for a text of ten units handed over in the arguments, two to
// each (the first in the low half): no memory to write for the common
// case.
TALVENOR_EXPORT(talvenor_is_valid_ten) bool IsValidTen(
    std::uint32_t units01, std::uint32_t units23, std::uint32_t units45,
    std::uint32_t units67, std::uint32_t units89) {
  const std::uint32_t pairs[] = {units01, units23, units45, units67, units89};
  std::uint16_t ten[talvenor::IDLength];
  for (int i = 0; i < talvenor::IDLength / 2; ++i) {
    ten[2 * i] = static_cast<std::uint16_t>(pairs[i]);
    ten[2 * i + 1] = static_cast<std::uint16_t>(pairs[i] >> 16);
  }
  return talvenor::ShapeResult(ShapeOfUnits(ten, talvenor::IDLength)).valid();
}

// The reasons (IDReason) of `count` texts given as UTF-8 as an encoder
// writes them (a lone surrogate as U+FFFD, three bytes for one unit), each
// followed by one separating byte; the i-th text is `lengths[i]` UTF-16
// units long as JavaScript counts it. The separator keeps a surrogate at
// the end of one text from pairing with one at the start of the next.
TALVENOR_EXPORT(talvenor_check_many) void CheckMany(
    const char* bytes, std::size_t size, const std::uint32_t* lengths,
    std::size_t count, std::uint8_t* reasons) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t start = at;
    at = talvenor::js::Utf8AfterUnits(bytes, size, at, lengths[i]);
    reasons[i] = static_cast<std::uint8_t>(
        talvenor::CheckID(std::string_view(bytes + start, at - start)).reason);
    ++at;
  }
}

// The window's verification of the `count` units written to units():
// returns the outcome (IDVerifyOutcome) and leaves
// {"text","message","caption"} as JSON in the output.
TALVENOR_EXPORT(talvenor_verify) unsigned Verify(std::size_t count) {
  const talvenor::IDVerification verification =
      talvenor::VerifyID(TextOfUnits(Units(), count));
  std::string& out = Output();
  out.assign("{\"text\":");
  talvenor::AppendJsonString(out, verification.text);
  out.append(",\"message\":");
  talvenor::AppendJsonString(out, verification.message());
  out.append(",\"caption\":");
  talvenor::AppendJsonString(out, verification.caption);
  out.push_back('}');
  return static_cast<unsigned>(verification.outcome);
}

// The window's generation: the serial drawn as GenerateRandomID draws it,
// but from the caller's seed instead of the clock. Leaves the number in the
// output.
TALVENOR_EXPORT(talvenor_generate_id) void GenerateId(int placePosition,
                                                      unsigned gender,
                                                      std::uint32_t seedLow,
                                                      std::uint32_t seedHigh) {
  const std::uint64_t seed = (std::uint64_t{seedHigh} << 32) | seedLow;
  Output() = talvenor::ComposeID(
      placePosition,
      gender == 0 ? talvenor::Gender::Male : talvenor::Gender::Female,
      talvenor::DrawSerial(seed));
}

TALVENOR_EXPORT(talvenor_region_count) int RegionCount() {
  return talvenor::RegionCount;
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
