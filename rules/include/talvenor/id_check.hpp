// The check: any text as an identification number of any kind, with the
// exact reason why a bad one is bad. Allocates nothing and never throws.
#pragma once

#include "talvenor/id_kinds.hpp"
#include "talvenor/places.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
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
  // Position (0-25) of the first letter in the place table, set whenever the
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
// then the check digit (check_digit.hpp).
IDCheck CheckID(std::string_view utf8) noexcept;

// Every result CheckID can give, for programs that check many texts: they
// can work out what they make of each result (a rendered row, a count, a
// column's values) once, in an array indexed as this list is, and look it
// up by CheckResultIndex. Some results appear more than once.
std::span<const IDCheck> PossibleResults() noexcept;

// A place in PossibleResults().
using ResultIndex = std::uint16_t;

// The index in PossibleResults() of CheckID(utf8).
ResultIndex CheckResultIndex(std::string_view utf8) noexcept;

}  // namespace talvenor
