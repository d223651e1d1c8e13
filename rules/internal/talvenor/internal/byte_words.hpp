// Eight bytes as one 64-bit word: little-endian loads and stores, and tests
// on every byte of a word at once, for the bulk loops of the rules and of
// this tree's front ends. Not installed.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace talvenor {

// --- Little-endian words ------------------------------------------------------

// The bytes of `word` in the opposite order (std::byteswap from C++23 on).
constexpr std::uint64_t SwapBytes64(std::uint64_t word) noexcept {
  std::uint64_t swapped = 0;
  for (int i = 0; i < 8; ++i) swapped = (swapped << 8) | ((word >> (8 * i)) & 0xFF);
  return swapped;
}

// The eight bytes at `from` as one word, the first byte lowest, whatever the
// machine's byte order.
inline std::uint64_t LoadLittleEndian64(const char* from) noexcept {
  std::uint64_t word;
  std::memcpy(&word, from, sizeof word);
  if constexpr (std::endian::native == std::endian::big) word = SwapBytes64(word);
  return word;
}

// Writes `word` at `to`, its lowest byte first, whatever the machine's byte
// order.
inline void StoreLittleEndian64(char* to, std::uint64_t word) noexcept {
  if constexpr (std::endian::native == std::endian::big) word = SwapBytes64(word);
  std::memcpy(to, &word, sizeof word);
}

// --- Eight bytes at once ------------------------------------------------------
// Each result has the high bit set in the bytes it names and nothing else;
// no carry crosses from byte to byte, so the answers are exact and the byte
// order of the word does not matter.

inline constexpr std::uint64_t HighBitOfEveryByte = 0x8080808080808080u;
inline constexpr std::uint64_t LowSevenOfEveryByte = 0x7F7F7F7F7F7F7F7Fu;

constexpr std::uint64_t EveryByte(std::uint8_t value) noexcept {
  return 0x0101010101010101u * value;
}

// Bytes equal to `value`.
constexpr std::uint64_t BytesEqual(std::uint64_t word, std::uint8_t value) noexcept {
  const std::uint64_t x = word ^ EveryByte(value);  // those bytes become 0
  return ~(((x & LowSevenOfEveryByte) + LowSevenOfEveryByte) | x | LowSevenOfEveryByte);
}

// Bytes below `bound` (at most 0x80).
constexpr std::uint64_t BytesBelow(std::uint64_t word, std::uint8_t bound) noexcept {
  return ~(((word & LowSevenOfEveryByte) + EveryByte(static_cast<std::uint8_t>(0x80 - bound))) |
           word) &
         HighBitOfEveryByte;
}

// Bytes from `low` to `high` (both below 0x80).
constexpr std::uint64_t BytesBetween(std::uint64_t word, std::uint8_t low,
                                     std::uint8_t high) noexcept {
  const std::uint64_t seven = word & LowSevenOfEveryByte;
  const std::uint64_t atLeastLow = seven + EveryByte(static_cast<std::uint8_t>(0x80 - low));
  const std::uint64_t aboveHigh = seven + EveryByte(static_cast<std::uint8_t>(0x7F - high));
  return atLeastLow & ~aboveHigh & ~word & HighBitOfEveryByte;
}

// a-z to A-Z in each byte, every other byte as it is.
constexpr std::uint64_t UpperAsciiBytes(std::uint64_t word) noexcept {
  // The high bit shifted down to 0x20, the distance from a to A.
  return word - (BytesBetween(word, 'a', 'z') >> 2);
}

}  // namespace talvenor
