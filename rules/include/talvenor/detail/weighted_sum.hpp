// The weighted sum behind the check digit, written once for the checksum test
// and the generator. Part of the inline tests in id_verify.hpp; not an
// interface of its own.
#pragma once

#include "talvenor/bytes.hpp"
#include "talvenor/region_letters.hpp"

#include <cstdint>
#include <cstring>

namespace talvenor::detail {

// The letter's share of the sum: its code's tens digit weighs 1 and its
// units digit 9.
constexpr int LetterTerm(int letterCode) noexcept {
  const auto [tens, units] = DigitsOfLetterCode(letterCode);
  return tens * 1 + units * 9;
}

// The share of eight digits, the first byte lowest in `word`, weighing 8
// down to 1. Any other bytes give some number, never a fault.
constexpr int DigitTermsOfWord(std::uint64_t word) noexcept {
  // All eight digits at once. Weights 8..1 make the sum the total of the
  // running sums d0, d0+d1, ..., d0+...+d7; one multiplication forms the
  // running sums in the bytes (each at most 72, so no byte overflows), and
  // a second adds them up in 16-bit lanes.
  const std::uint64_t values = word - 0x3030303030303030u;
  const std::uint64_t running = values * 0x0101010101010101u;
  const std::uint64_t pairs = (running & 0x00FF00FF00FF00FFu) +
                              ((running >> 8) & 0x00FF00FF00FF00FFu);
  return static_cast<int>((pairs * 0x0001000100010001u) >> 48);
}

// The share of the eight digits after the letter (gender digit and serial),
// weighing 8 down to 1. `digits` points at those eight characters, which
// must be ASCII digits.
inline int DigitTerms(const char* digits) noexcept {
  return DigitTermsOfWord(LoadLittleEndian64(digits));
}

// A word with the high bit set in each byte of `values` above 9, and
// nothing else: for bytes XORed with '0', those that were no ASCII digit
// (digits become 0-9; anything else has a bit in its high nibble or a low
// nibble above 9).
constexpr std::uint64_t NonDigitValues(std::uint64_t values) noexcept {
  constexpr std::uint64_t HighBits = 0x8080808080808080u;
  // Adding 0x76 to seven bits sets the eighth exactly from 10 up, without
  // a carry into the next byte; a byte's own high bit is added after.
  const std::uint64_t aboveNine =
      (values & ~HighBits) + 0x7676767676767676u;
  return (aboveNine | values) & HighBits;
}

// The share of a number's last eight digits, given as their values (the
// first lowest in `values`): weights 7 down to 1, then the check digit's 1.
// Other bytes give some number, never a fault.
constexpr int SevenDigitTermsAndCheck(std::uint64_t values) noexcept {
  // As in DigitTermsOfWord, the weighted sum of the first seven is the
  // total of their running sums, which one multiplication forms in the
  // bytes; the eighth running sum (all eight) is dropped, and the check
  // digit, the top byte, added on its own.
  const std::uint64_t running = (values * 0x0101010101010101u) & 0x00FFFFFFFFFFFFFFu;
  const std::uint64_t pairs = (running & 0x00FF00FF00FF00FFu) +
                              ((running >> 8) & 0x00FF00FF00FF00FFu);
  return static_cast<int>((pairs * 0x0001000100010001u) >> 48) +
         static_cast<int>(values >> 56);
}

// Sum of a number without its check digit.
inline int WeightedSum(int letterCode, const char* digits) noexcept {
  return LetterTerm(letterCode) + DigitTerms(digits);
}

// True when the eight bytes at `bytes` are all ASCII digits, tested at once:
// every high nibble is 3, and adding 6 to a low nibble of 0-9 leaves it
// there (from A-F it carries into the high nibble, never into the next byte).
inline bool AreEightDigits(const char* bytes) noexcept {
  std::uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  constexpr std::uint64_t HighNibbles = 0xF0F0F0F0F0F0F0F0u;
  constexpr std::uint64_t Threes = 0x3030303030303030u;
  return (word & HighNibbles) == Threes &&
         ((word + 0x0606060606060606u) & HighNibbles) == Threes;
}

// The digit that makes a weighted sum a multiple of 10.
constexpr int CheckDigitFor(int weightedSum) noexcept {
  return (10 - weightedSum % 10) % 10;
}

}  // namespace talvenor::detail
