// Line numbers as decimal text for rows of output, counted on by one.
#pragma once

#include "talvenor/bytes.hpp"
#include "talvenor/internal/byte_words.hpp"

#include <cstddef>
#include <cstdint>

namespace talvenor::cli {

// A line number as decimal text, counted on by one without dividing. The
// number's sixteen digits, leading zeros included, are bytes of 0xF6 plus
// the digit in two words, units lowest: adding one to such a word carries
// from digit to digit as in any integer, a 9 (0xFF) wrapping to 0x00,
// which is then set back to 0xF6 (a zero digit). Starts at 0.
class LineNumberText {
 public:
  static constexpr std::uint64_t Largest = 9'999'999'999'999'999;

  // Any number from 0 to Largest.
  void Set(std::uint64_t number) noexcept {
    number_ = number;
    digits_ = 1;
    nextPower_ = 10;
    while (number >= nextPower_) {
      ++digits_;
      nextPower_ *= 10;
    }
    low_ = high_ = 0;
    for (int i = 0; i < 8; ++i, number /= 10) low_ |= (0xF6 + number % 10) << (8 * i);
    for (int i = 0; i < 8; ++i, number /= 10) high_ |= (0xF6 + number % 10) << (8 * i);
  }

  // One more, up to Largest.
  void Increment() noexcept {
    const std::uint64_t low = low_ + 1;
    // Eight nines wrapped.
    if (low == 0) [[unlikely]] high_ = Unwrapped(high_ + 1);
    low_ = Unwrapped(low);
    if (++number_ == nextPower_) [[unlikely]] {
      ++digits_;
      nextPower_ *= 10;
    }
  }

  // Writes the digits at `to`, and whatever else up to sixteen bytes in
  // all; returns how many digits.
  std::size_t Put(char* to) const noexcept {
    // Most significant digit lowest, as the bytes go in memory.
    const std::uint64_t low = Reversed(low_ - Bias);
    if (digits_ <= 8) {
      StoreLittleEndian64(to, low >> (8 * (8 - digits_)));
    } else {
      const std::uint64_t high = Reversed(high_ - Bias);
      const std::size_t skip = 8 * (16 - digits_);
      StoreLittleEndian64(to, skip == 0 ? high : (high >> skip) | (low << (64 - skip)));
      StoreLittleEndian64(to + 8, low >> skip);
    }
    return digits_;
  }

 private:
  // From a byte of 0xF6 + digit to the digit's character.
  static constexpr std::uint64_t Bias = EveryByte(0xF6 - '0');
  static constexpr std::uint64_t Zeros = EveryByte(0xF6);

  // Bytes that wrapped to 0x00 (the only ones with the high bit clear)
  // back to 0xF6.
  static std::uint64_t Unwrapped(std::uint64_t word) noexcept {
    return word | (((~word & HighBitOfEveryByte) >> 7) * 0xF6);
  }

  static std::uint64_t Reversed(std::uint64_t word) noexcept { return __builtin_bswap64(word); }

  std::uint64_t low_ = Zeros;   // the last eight digits
  std::uint64_t high_ = Zeros;  // the eight before them
  std::uint64_t number_ = 0;
  std::uint64_t nextPower_ = 10;
  std::size_t digits_ = 1;
};

}  // namespace talvenor::cli
