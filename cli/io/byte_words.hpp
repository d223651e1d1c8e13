// Tests and changes on sixteen bytes at once in a vector register, for the
// hot loops that split lines and build rows (GCC's and Clang's vector
// extensions: SSE2 on x86-64, split into words where a machine has no such
// registers). The same on the eight bytes of a 64-bit word is the rules'
// (talvenor/internal/byte_words.hpp).
#pragma once

#include "talvenor/bytes.hpp"
#include "talvenor/internal/byte_words.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace talvenor::cli::words {

// Sixteen bytes, signed: those beyond ASCII are negative.
using Bytes16 = signed char __attribute__((vector_size(16)));

inline Bytes16 Load16(const char* from) noexcept {
  Bytes16 bytes;
  std::memcpy(&bytes, from, sizeof bytes);
  return bytes;
}

inline void Store16(char* to, Bytes16 bytes) noexcept { std::memcpy(to, &bytes, sizeof bytes); }

// a-z to A-Z, every other byte as it is.
inline Bytes16 UpperCaseAscii(Bytes16 bytes) noexcept {
  return bytes - ((bytes >= 'a') & (bytes <= 'z') & ('a' - 'A'));
}

// The lanes of a comparison's result (all ones where it holds) as two
// words, the first byte lowest in `low`, whatever the machine's byte order.
inline void SplitLanes(Bytes16 lanes, std::uint64_t& low, std::uint64_t& high) noexcept {
  std::uint64_t halves[2];
  std::memcpy(halves, &lanes, sizeof halves);
  if constexpr (std::endian::native == std::endian::big) {
    halves[0] = SwapBytes64(halves[0]);
    halves[1] = SwapBytes64(halves[1]);
  }
  low = halves[0];
  high = halves[1];
}

// One bit for each lane of a comparison's result, the first lane lowest,
// gathered from the two words: for any machine.
inline unsigned LaneBitsOfWords(Bytes16 lanes) noexcept {
  std::uint64_t low;
  std::uint64_t high;
  SplitLanes(lanes, low, high);
  // The top bits of the eight bytes multiplied into the word's top byte.
  const auto gather = [](std::uint64_t word) {
    return static_cast<unsigned>(((word & 0x8080808080808080u) * 0x0002040810204081u) >> 56);
  };
  return gather(low) | (gather(high) << 8);
}

// The same, in one instruction where SSE2 has it.
inline unsigned LaneBits(Bytes16 lanes) noexcept {
#if defined(__SSE2__)
  using Chars16 = char __attribute__((vector_size(16)));
  return static_cast<unsigned>(__builtin_ia32_pmovmskb128(reinterpret_cast<Chars16>(lanes)));
#else
  return LaneBitsOfWords(lanes);
#endif
}

// The first lane of a comparison that holds; 16 for none.
inline std::size_t FirstLane(Bytes16 lanes) noexcept {
  return static_cast<std::size_t>(std::countr_zero(LaneBits(lanes) | 0x10000u));
}

// Sixteen counters of up to 255, one a lane.
using LaneCounts = unsigned char __attribute__((vector_size(16)));

// The total of the sixteen counters.
inline std::size_t SumOfLanes(LaneCounts counts) noexcept {
  std::uint64_t halves[2];
  std::memcpy(halves, &counts, sizeof halves);
  std::size_t sum = 0;
  for (const std::uint64_t half : halves) {
    const std::uint64_t pairs = (half & 0x00FF00FF00FF00FFu) + ((half >> 8) & 0x00FF00FF00FF00FFu);
    sum += (pairs * 0x0001000100010001u) >> 48;
  }
  return sum;
}

// How many bytes of `text` are `value`, sixteen at a time.
inline std::size_t CountOf(std::string_view text, char value) noexcept {
  const char* p = text.data();
  std::size_t left = text.size();
  std::size_t count = 0;
  while (left >= 16) {
    // Each lane counts up to 255 before the lanes are added up.
    const std::size_t blocks = left / 16 < 255 ? left / 16 : 255;
    LaneCounts counts = {};
    for (std::size_t i = 0; i < blocks; ++i, p += 16) {
      counts -= reinterpret_cast<LaneCounts>(Load16(p) == value);  // a match is -1
    }
    left -= 16 * blocks;
    count += SumOfLanes(counts);
  }
  for (; left > 0; --left) count += *p++ == value ? 1 : 0;
  return count;
}

// Where the first CR of the `size` bytes at `text` stands that is no CR LF
// (a line ending of its own, as old Macs and Excel for Mac write them);
// `size` for none. `readable` (at least `size`) bytes from `text` on may be
// read: a CR on the last of them, whose next byte is unknown, counts as
// lone.
inline std::size_t LoneCarriageReturn(const char* text, std::size_t size,
                                      std::size_t readable) noexcept {
  std::size_t at = 0;
  for (; at + 17 <= readable && at < size; at += 16) {
    const Bytes16 lone = (Load16(text + at) == static_cast<signed char>('\r')) &
                         (Load16(text + at + 1) != static_cast<signed char>('\n'));
    const std::size_t lane = FirstLane(lone);
    if (lane < 16) return at + lane < size ? at + lane : size;
  }
  for (; at < size; ++at) {
    if (text[at] == '\r' && (at + 1 == readable || text[at + 1] != '\n')) return at;
  }
  return size;
}

}  // namespace talvenor::cli::words
