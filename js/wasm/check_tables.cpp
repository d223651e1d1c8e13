// The rules' tables for a text of ten ASCII characters (the common case),
// handed to JavaScript once at load: the package checks such texts itself
// with them, without a call into the module, and so holds no value of its
// own. Its check is held to the module's by the package's differential
// test; every other text is checked here.
#include "talvenor/bytes.hpp"
#include "talvenor/detail/check_core.hpp"
#include "talvenor/detail/weighted_sum.hpp"
#include "talvenor/id_check.hpp"

#include <cstddef>
#include <cstdint>

#define TALVENOR_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

namespace detail = talvenor::detail;

constexpr std::size_t AsciiBytes = 0x80;

// Read by JavaScript in this order, as 16-bit numbers: the header, then a
// column of AsciiBytes for each of the byte tables, then the weights
// (IDLength) and the reason of every shape (IDShapeCount).
struct CheckTables {
  std::int16_t idLength = talvenor::IDLength;
  std::int16_t shapeCount = talvenor::IDShapeCount;
  // Where a broken form's shapes start in a row (plus the position).
  std::int16_t badFormResults = detail::BadFormResults;
  // The shapes of the empty text and of a text of another length.
  std::int16_t emptyShape = talvenor::EmptyShape;
  std::int16_t wrongLengthShape = talvenor::WrongLengthShape;
  // By the first byte (detail::FirstMeanings): its letter's term in the
  // sum (-1 for no letter), and where its row of shapes starts (for no
  // letter, a row all bad-letter).
  std::int16_t letterTerm[AsciiBytes];
  std::int16_t rowStart[AsciiBytes];
  // By the second byte (detail::SecondMeanings).
  std::int16_t secondValue[AsciiBytes];
  std::int16_t secondBase[AsciiBytes];
  std::int16_t categoryStride[AsciiBytes];
  std::int16_t holdsMatters[AsciiBytes];
  // By the third byte (detail::CategoryIndexOfByte).
  std::int16_t categoryIndex[AsciiBytes];
  // By any later byte: the digit's value, or -1 for a byte that is none.
  std::int16_t digitValue[AsciiBytes];
  // By any byte: the byte as the report's id has it (a-z upper-cased).
  std::int16_t upper[AsciiBytes];
  // Each position's weight in the sum; the first counts by its letter's
  // term instead.
  std::int16_t weights[talvenor::IDLength];
  // The reason (IDReason) of each shape.
  std::int16_t reasons[talvenor::IDShapeCount];
};

CheckTables MakeCheckTables() {
  CheckTables tables;
  for (std::size_t byte = 0; byte < AsciiBytes; ++byte) {
    const detail::FirstMeaning& first = detail::FirstMeanings[byte];
    const detail::SecondMeaning& second = detail::SecondMeanings[byte];
    const char character = static_cast<char>(byte);
    tables.letterTerm[byte] = first.term;
    tables.rowStart[byte] = static_cast<std::int16_t>(first.rowStart);
    tables.secondValue[byte] = second.value;
    tables.secondBase[byte] = second.base;
    tables.categoryStride[byte] = second.categoryStride;
    tables.holdsMatters[byte] = second.holdsMatters;
    tables.categoryIndex[byte] = detail::CategoryIndexOfByte[byte];
    tables.digitValue[byte] =
        static_cast<std::int16_t>(talvenor::IsAsciiDigit(character) ? character - '0' : -1);
    tables.upper[byte] = static_cast<unsigned char>(talvenor::UpperAscii(character));
  }
  // Positions 1 to 8 weigh as DigitTermsOfWord weighs a single 1 among
  // zeros; the check digit counts once.
  tables.weights[0] = 0;
  for (int position = 1; position < talvenor::IDLength - 1; ++position) {
    const std::uint64_t zeros = 0x3030303030303030u;
    const std::uint64_t one = zeros + (std::uint64_t{1} << (8 * (position - 1)));
    tables.weights[position] = static_cast<std::int16_t>(detail::DigitTermsOfWord(one));
  }
  tables.weights[talvenor::IDLength - 1] = 1;
  for (std::size_t shape = 0; shape < talvenor::IDShapeCount; ++shape) {
    tables.reasons[shape] = static_cast<std::int16_t>(
        talvenor::ShapeResult(static_cast<talvenor::IDShape>(shape)).reason);
  }
  return tables;
}

const CheckTables checkTables = MakeCheckTables();

}  // namespace

TALVENOR_EXPORT(talvenor_check_tables) const CheckTables* CheckTablesAt() {
  return &checkTables;
}
