// One check of any text as an identification number of any kind, with the
// exact reason why a bad one is bad. Allocates nothing and never throws, so
// bulk checks run at the speed of the plain format and checksum tests.
#pragma once

#include "talvenor/detail/check_core.hpp"
#include "talvenor/id_kinds.hpp"
#include "talvenor/region_letters.hpp"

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

namespace detail {

// A check of ten bytes, and whether the weighted sum holds whenever the
// form does (also for a second digit that no kind uses, which the window's
// verification still sums).
struct TenCheck {
  IDCheck check;
  bool sumHolds = false;
};

// The rules for ten bytes, one character each: the form left to right, the
// kind, the checksum. Bytes of 0x80 and above simply break the form.
inline TenCheck CheckTen(const char* bytes) noexcept {
  TenCheck result;
  IDCheck& check = result.check;
  const char first = UpperAscii(bytes[0]);
  if (first < 'A' || first > 'Z') {
    check.reason = IDReason::BadLetter;
    check.position = 0;
    return result;
  }
  check.place = static_cast<std::uint8_t>(LetterPosition(first));
  const SecondMeaning meaning =
      SecondMeanings[static_cast<unsigned char>(UpperAscii(bytes[1]))];
  if (meaning.value < 0) {
    check.reason = IDReason::BadForm;
    check.position = 1;
    return result;
  }
  const int nonDigit = FirstNonDigit(bytes + 2);
  if (nonDigit < 8) {
    check.reason = IDReason::BadForm;
    check.position = static_cast<std::uint8_t>(2 + nonDigit);
    return result;
  }
  result.sumHolds = SumHolds(first, meaning.value, bytes);
  if (meaning.kind < 0) {
    check.reason = IDReason::ImpossibleSecond;
    check.position = 1;
    return result;
  }
  const auto kind = static_cast<IDKind>(meaning.kind);
  check.kind = kind;
  check.gender = static_cast<Gender>(meaning.gender);
  if (kind == IDKind::Resident) {
    check.category = CategoryOfThirdDigit[bytes[2] - '0'];
    if (RetiredBefore2021[*check.place]) check.notes |= NoteRetiredLetter;
  } else if (kind == IDKind::ResidentOld) {
    check.notes |= NoteVoidFrom2031;
  }
  if (result.sumHolds) {
    check.reason = IDReason::Ok;
  } else {
    check.reason = IDReason::BadChecksum;
    check.position = IDLength - 1;
  }
  return result;
}

// Every text that is not ten ASCII bytes: empty, the wrong length, or ten
// characters of which some are not ASCII.
IDCheck CheckOtherText(std::string_view utf8) noexcept;

}  // namespace detail

inline IDCheck CheckID(std::string_view utf8) noexcept {
  if (utf8.size() == static_cast<std::size_t>(IDLength)) {
    // Ten ASCII bytes, the common case, go straight to the rules.
    std::uint64_t head;
    std::uint16_t tail;
    std::memcpy(&head, utf8.data(), sizeof head);
    std::memcpy(&tail, utf8.data() + sizeof head, sizeof tail);
    if (((head & 0x8080808080808080u) | (tail & 0x8080u)) == 0) {
      return detail::CheckTen(utf8.data()).check;
    }
  }
  return detail::CheckOtherText(utf8);
}

}  // namespace talvenor
