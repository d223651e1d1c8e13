// The rules as a WebAssembly module for the JavaScript package. Every
// export takes and gives plain numbers. Text comes in as JavaScript holds
// it, UTF-16 code units written into the module's memory (units()), and
// is turned into UTF-8 here, as an encoder would; results that are not
// numbers come back as JSON made by the rules' own writers (output()).
// The JavaScript side only marshals.
#include "talvenor/bytes.hpp"
#include "talvenor/id_check.hpp"
#include "talvenor/id_generate.hpp"
#include "talvenor/id_kinds.hpp"
#include "talvenor/id_report.hpp"
#include "talvenor/id_verify.hpp"
#include "talvenor/region_letters.hpp"
#include "module_io.hpp"
#include "utf16.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

// A text of up to twelve ASCII characters (ten, mostly) handed over in the
// arguments, four bytes to a word (the first in the low byte), so that the
// common case writes no memory.
struct ShortAscii {
  char bytes[12];
  std::size_t size;

  ShortAscii(std::uint32_t bytes0to3, std::uint32_t bytes4to7, std::uint32_t bytes8to11,
             std::size_t size)
      : size(size < sizeof bytes ? size : sizeof bytes) {
    const std::uint32_t words[] = {bytes0to3, bytes4to7, bytes8to11};
    std::memcpy(bytes, words, sizeof bytes);
  }

  std::string_view text() const { return std::string_view(bytes, size); }
};

TALVENOR_EXPORT(talvenor_is_valid_ascii) bool IsValidAscii(std::uint32_t bytes0to3,
                                                           std::uint32_t bytes4to7,
                                                           std::uint32_t bytes8to11,
                                                           std::size_t size) {
  return talvenor::CheckID(ShortAscii(bytes0to3, bytes4to7, bytes8to11, size).text()).valid();
}

// Check for ASCII text handed over as IsValidAscii takes it. When the
// report's "id" differs from the text (a-z in it), its characters are
// written to units().
TALVENOR_EXPORT(talvenor_check_ascii) unsigned CheckAscii(std::uint32_t bytes0to3,
                                                          std::uint32_t bytes4to7,
                                                          std::uint32_t bytes8to11,
                                                          std::size_t size) {
  const ShortAscii text(bytes0to3, bytes4to7, bytes8to11, size);
  const talvenor::IDShape shape = talvenor::CheckIDShape(text.text());
  // The id as UpperCasedID makes it, character by character in place of a
  // string: this is every check's path.
  std::uint16_t id[sizeof text.bytes];
  bool changed = false;
  for (std::size_t i = 0; i < text.size; ++i) {
    const char upper = talvenor::UpperAscii(text.bytes[i]);
    changed |= upper != text.bytes[i];
    id[i] = static_cast<unsigned char>(upper);
  }
  if (!changed) return shape;
  std::memcpy(talvenor::js::UnitsRoom(text.size), id, text.size * sizeof id[0]);
  return shape | (1u << 16);
}

// The reasons (IDReason) of `count` texts, each given by a record of four
// words: a short ASCII text as IsValidAscii takes it (three words of bytes,
// then its size), or any other as (its length in units, 0, 0, OtherText)
// with its units written to units(), one such text after the other.
inline constexpr std::uint32_t OtherText = 0xFFFFFFFF;

TALVENOR_EXPORT(talvenor_check_many) void CheckMany(const std::uint32_t* records,
                                                   std::size_t count,
                                                   std::uint8_t* reasons) {
  const std::uint16_t* units = Units();
  for (std::size_t i = 0; i < count; ++i, records += 4) {
    talvenor::IDShape shape;
    if (records[3] != OtherText) {
      // The record's three words already hold the text's bytes in order
      // (the module is little-endian): checked where they lie, a copy
      // through the stack would cost as much as the check.
      shape = talvenor::CheckIDShape(std::string_view(
          reinterpret_cast<const char*>(records), std::min<std::uint32_t>(records[3], 12)));
    } else {
      shape = talvenor::CheckIDShape(TextOfUnits(units, records[0]));
      units += records[0];
    }
    reasons[i] = static_cast<std::uint8_t>(talvenor::ShapeResult(shape).reason);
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
