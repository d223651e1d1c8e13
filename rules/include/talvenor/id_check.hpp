// One check of any text as an identification number of any kind, with the
// exact reason why a bad one is bad. Allocates nothing and never throws, so
// bulk checks run at the speed of the plain format and checksum tests.
#pragma once

#include "talvenor/detail/check_core.hpp"
#include "talvenor/id_kinds.hpp"
#include "talvenor/region_letters.hpp"

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace talvenor {

struct IDCheck {
  IDReason reason = IDReason::Empty;
  // Zero-based position (in characters) of the first offending character:
  // the bad one for BadLetter, BadForm and ImpossibleSecond, the check
  // digit for BadChecksum; none otherwise.
  std::optional<std::uint8_t> position;
  // Set once the form holds and the second character names a kind, also
  // when the checksum then fails.
  std::optional<IDKind> kind;
  std::optional<Gender> gender;
  // Position (0-25) of the first letter in RegionLetters, set whenever the
  // length is right and the first character is a letter A-Z (after a-z are
  // upper-cased).
  std::optional<std::uint8_t> place;
  // New-form resident numbers only.
  std::optional<ResidentCategory> category;
  // IDNote bits.
  std::uint8_t notes = 0;

  bool valid() const noexcept { return reason == IDReason::Ok; }
  // The region letter, or '\0' when place is none.
  char letter() const noexcept {
    return place ? RegionLetters[*place] : '\0';
  }
  bool has(IDNote note) const noexcept { return (notes & note) != 0; }
};

// Checks UTF-8 text (any bytes) as a number of any kind. a-z count as A-Z,
// whatever the locale; nothing else is changed. The tests run in this
// order, and the first failure decides: length (ten Unicode characters; a
// byte that starts no well-formed sequence counts as one), then the form
// left to right (a letter A-Z, then a digit or A-D, then eight digits: the
// first bad position wins), then the kind named by the second character,
// then the checksum.
inline IDCheck CheckID(std::string_view utf8) noexcept;

// CheckID gives one of a fixed set of results; a result's shape is its
// number in that set, from 0 to below IDShapeCount. A program that checks
// many inputs can keep what it makes of each result (a rendered report,
// a count) in a plain array indexed by shape. Equal shapes mean equal
// results; a few equal results have more than one shape.
using IDShape = std::uint16_t;
// CheckID(utf8) is ShapeResult(CheckIDShape(utf8)).
inline IDShape CheckIDShape(std::string_view utf8) noexcept;
// CheckIDShape of ten bytes all below 0x80, for a loop that has seen their
// length and range already: it skips those looks and is always inlined.
inline IDShape CheckTenAsciiShape(const char* bytes) noexcept;
inline const IDCheck& ShapeResult(IDShape shape) noexcept;

// The shapes of the results that ten characters cannot give: the empty
// text's, and that of every text of the wrong length.
inline constexpr IDShape EmptyShape = (RegionCount + 1) * detail::ResultsPerPlace;
inline constexpr IDShape WrongLengthShape = EmptyShape + 1;
inline constexpr std::size_t IDShapeCount = WrongLengthShape + 1;

namespace detail {

// Every result a check can give, by shape. First those of ten characters:
// ResultsPerPlace for each place (see check_core.hpp for their order), then
// as many again, all the same, for a first character that is no letter; so
// the first character picks a row without a branch. Then the empty text's
// and a wrong length's. A check ends in one look-up and one copy of a whole
// result.
inline constexpr std::array<IDCheck, IDShapeCount> CheckResults = [] {
  std::array<IDCheck, IDShapeCount> table{};
  table[EmptyShape].reason = IDReason::Empty;
  table[WrongLengthShape].reason = IDReason::WrongLength;
  for (int at = RegionCount * ResultsPerPlace;
       at < (RegionCount + 1) * ResultsPerPlace; ++at) {
    table[static_cast<std::size_t>(at)].reason = IDReason::BadLetter;
    table[static_cast<std::size_t>(at)].position = 0;
  }
  for (int place = 0; place < RegionCount; ++place) {
    IDCheck* const results = &table[static_cast<std::size_t>(
        place * ResultsPerPlace)];
    const auto placeByte = static_cast<std::uint8_t>(place);
    const bool retired =
        RetiredBefore2021[static_cast<std::size_t>(place)];
    const auto wellFormed = [&](int at, IDKind kind, Gender gender,
                                std::optional<ResidentCategory> category,
                                std::uint8_t notes) {
      for (int holds = 0; holds < 2; ++holds) {
        IDCheck& check = results[at + holds];
        check.reason = holds ? IDReason::Ok : IDReason::BadChecksum;
        if (!holds) check.position = IDLength - 1;
        check.kind = kind;
        check.gender = gender;
        check.place = placeByte;
        check.category = category;
        check.notes = notes;
      }
    };
    for (const Gender gender : {Gender::Male, Gender::Female}) {
      const int offset = gender == Gender::Male ? 0 : 2;
      wellFormed(NationalResults + offset, IDKind::National, gender, {},
                 0);
      for (int category = 0; category < 4; ++category) {
        wellFormed(NewFormResults + 4 * category + offset,
                   IDKind::Resident, gender,
                   static_cast<ResidentCategory>(category),
                   retired ? NoteRetiredLetter : 0);
      }
    }
    for (int letter = 0; letter < 4; ++letter) {
      // A and C male, B and D female.
      wellFormed(OldFormResults + 2 * letter, IDKind::ResidentOld,
                 letter % 2 == 0 ? Gender::Male : Gender::Female, {},
                 NoteVoidFrom2031);
    }
    IDCheck& impossible = results[ImpossibleSecondResult];
    impossible.reason = IDReason::ImpossibleSecond;
    impossible.position = 1;
    impossible.place = placeByte;
    for (int position = 1; position < IDLength; ++position) {
      IDCheck& broken = results[BadFormResults + position];
      broken.reason = IDReason::BadForm;
      broken.position = static_cast<std::uint8_t>(position);
      broken.place = placeByte;
    }
  }
  return table;
}();

// The rules for ten bytes, one character each: the form left to right, the
// kind, the checksum. Bytes of 0x80 and above simply break the form.
// Returns the result's index in CheckResults, and sets `holds` to whether
// the form and the weighted sum hold (also for a second digit that no kind
// uses, which the window's verification still sums). Every input takes the
// same path: on a mix of good and bad numbers a branch on the form would be
// mispredicted more often than the whole sum costs. Choices are made with
// masks and tables for that reason, and the caller copies a whole result,
// never assembling one field by field. Always inlined: called, it made a
// loop over lines keep its registers in memory around each call (about a
// tenth of a summary's time, measured).
[[gnu::always_inline]] inline std::size_t ResultIndex(const char* bytes, bool& holds) noexcept {
  const FirstMeaning& first = FirstMeanings[static_cast<unsigned char>(bytes[0])];
  const SecondMeaning& second =
      SecondMeanings[static_cast<unsigned char>(bytes[1])];
  // Bytes 2 to 9, digits made 0-9 (as subtracting '0' would); any other
  // byte some other value.
  const std::uint64_t values = LoadLittleEndian64(bytes + 2) ^ EveryByte('0');
  const std::uint64_t nonDigits = NonDigitValues(values);
  const bool secondFits = second.value >= 0;
  const bool formHolds = secondFits & (nonDigits == 0);
  // Some number whatever the bytes; it only counts when the form holds.
  const bool sumHolds =
      (first.term + 8 * second.value + SevenDigitTermsAndCheck(values)) % 10 == 0;
  const unsigned wellFormed = static_cast<unsigned>(
      second.base +
      second.categoryStride *
          CategoryIndexOfByte[static_cast<unsigned char>(bytes[2])] +
      (static_cast<unsigned>(sumHolds) &
       static_cast<unsigned>(second.holdsMatters)));
  // The first bad position: 1 for the second character, else the first
  // byte that is no digit. The top bit, set by hand, marks the last byte
  // as it would (its place counts only when the form breaks) and tells the
  // compiler that the word is never zero, which would be a branch.
  const auto firstNonDigit = static_cast<unsigned>(
      std::countr_zero(nonDigits | (std::uint64_t{1} << 63)) / 8);
  const unsigned badPosition =
      1 + ((firstNonDigit + 1) & -static_cast<unsigned>(secondFits));
  const unsigned badForm = BadFormResults + badPosition;
  const unsigned result =
      badForm ^ ((wellFormed ^ badForm) & -static_cast<unsigned>(formHolds));
  holds = (first.position >= 0) & formHolds & sumHolds;
  return static_cast<std::size_t>(first.rowStart) + result;
}

// The shape of every text that is not ten ASCII bytes: empty, the wrong
// length, or ten characters of which some are not ASCII.
IDShape OtherTextShape(std::string_view utf8) noexcept;

}  // namespace detail

inline IDShape CheckIDShape(std::string_view utf8) noexcept {
  if (utf8.size() == static_cast<std::size_t>(IDLength)) {
    // Ten ASCII bytes, the common case, go straight to the rules.
    std::uint64_t head;
    std::uint16_t tail;
    std::memcpy(&head, utf8.data(), sizeof head);
    std::memcpy(&tail, utf8.data() + sizeof head, sizeof tail);
    if (((head & 0x8080808080808080u) | (tail & 0x8080u)) == 0) {
      return CheckTenAsciiShape(utf8.data());
    }
  } else if (utf8.size() < static_cast<std::size_t>(IDLength)) {
    // Fewer bytes than ten are fewer characters.
    return utf8.empty() ? EmptyShape : WrongLengthShape;
  }
  return detail::OtherTextShape(utf8);
}

[[gnu::always_inline]] inline IDShape CheckTenAsciiShape(const char* bytes) noexcept {
  bool holds;
  return static_cast<IDShape>(detail::ResultIndex(bytes, holds));
}

inline const IDCheck& ShapeResult(IDShape shape) noexcept {
  return detail::CheckResults[shape];
}

inline IDCheck CheckID(std::string_view utf8) noexcept {
  return ShapeResult(CheckIDShape(utf8));
}

}  // namespace talvenor
