// Tests and changes on each of the eight bytes of a 64-bit word at once,
// for the hot loops that split lines and build rows. Each result has the
// high bit set in the bytes it names and nothing else; no carry crosses
// from byte to byte, so the answers are exact and the byte order of the
// word does not matter.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace talvenor::cli::words {

inline constexpr std::uint64_t HighBits = 0x8080808080808080u;
inline constexpr std::uint64_t LowSeven = 0x7F7F7F7F7F7F7F7Fu;

constexpr std::uint64_t EveryByte(std::uint8_t value) noexcept {
  return 0x0101010101010101u * value;
}

// Bytes equal to `value`.
constexpr std::uint64_t BytesEqual(std::uint64_t word, std::uint8_t value) noexcept {
  const std::uint64_t x = word ^ EveryByte(value);  // those bytes become 0
  return ~(((x & LowSeven) + LowSeven) | x | LowSeven);
}

// Bytes below `bound` (at most 0x80).
constexpr std::uint64_t BytesBelow(std::uint64_t word, std::uint8_t bound) noexcept {
  return ~(((word & LowSeven) + EveryByte(static_cast<std::uint8_t>(0x80 - bound))) | word) &
         HighBits;
}

// Bytes from `low` to `high` (both below 0x80).
constexpr std::uint64_t BytesBetween(std::uint64_t word, std::uint8_t low,
                                     std::uint8_t high) noexcept {
  const std::uint64_t seven = word & LowSeven;
  const std::uint64_t atLeastLow = seven + EveryByte(static_cast<std::uint8_t>(0x80 - low));
  const std::uint64_t aboveHigh = seven + EveryByte(static_cast<std::uint8_t>(0x7F - high));
  return atLeastLow & ~aboveHigh & ~word & HighBits;
}

// a-z to A-Z, every other byte as it is.
constexpr std::uint64_t UpperCaseAscii(std::uint64_t word) noexcept {
  // The high bit shifted down to 0x20, the distance from a to A.
  return word - (BytesBetween(word, 'a', 'z') >> 2);
}

// The eight bytes at `from` as a word, the first byte lowest, whatever the
// machine's byte order.
inline std::uint64_t LoadLittleEndian(const char* from) noexcept {
  std::uint64_t word;
  std::memcpy(&word, from, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// Writes `word` at `to`, its lowest byte first, whatever the machine's
// byte order.
inline void StoreLittleEndian(char* to, std::uint64_t word) noexcept {
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  std::memcpy(to, &word, sizeof word);
}

}  // namespace talvenor::cli::words
