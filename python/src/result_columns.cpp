#include "result_columns.hpp"

#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace talvenor::python {

namespace {

constexpr std::size_t Lanes = 16;

}  // namespace

ResultColumns::ResultColumns(std::string_view rows, std::size_t width)
    : width_(width), resultCount_(PossibleResults().size()), byColumn_(rows.size()) {
  if (width == 0 || rows.size() != width * resultCount_) {
    throw std::invalid_argument("the table needs width bytes for each possible result");
  }
  for (std::size_t result = 0; result < resultCount_; ++result) {
    for (std::size_t column = 0; column < width; ++column) {
      byColumn_[column * resultCount_ + result] = rows[result * width + column];
    }
  }
  // A few columns are written faster a byte at a time.
  if (width >= 4 && width <= Lanes) {
    byRow_.assign(resultCount_ * Lanes, 0);
    for (std::size_t result = 0; result < resultCount_; ++result) {
      rows.substr(result * width, width).copy(&byRow_[result * Lanes], width);
    }
  }
}

void ResultColumns::WritePlain(const ResultIndex* results, std::size_t count, char* columns,
                              std::size_t stride) const noexcept {
  for (std::size_t column = 0; column < width_; ++column) {
    const char* const bytes = byColumn_.data() + column * resultCount_;
    char* const into = columns + column * stride;
    for (std::size_t i = 0; i < count; ++i) into[i] = bytes[results[i]];
  }
}

void ResultColumns::Write(const ResultIndex* results, std::size_t count, char* columns,
                         std::size_t stride) const noexcept {
  std::size_t done = 0;
#if defined(__SSE2__)
  if (!byRow_.empty()) {
    const auto row = [&](std::size_t i, std::size_t first) {
      return _mm_loadl_epi64(
          reinterpret_cast<const __m128i*>(byRow_.data() + results[i] * Lanes + first));
    };
    for (; done + Lanes <= count; done += Lanes, results += Lanes) {
      // Eight columns at a time, from `first` on: eight registers of
      // sixteen bytes, so that the compiler keeps them all in registers.
      // A byte's index has three bits for its column and four for its
      // text; loading text i's bytes interleaved with those of text i + 8,
      // then three rounds pairing register i with register i + 4 byte by
      // byte, each moving one bit, leave column c's sixteen texts, in
      // order, in register c.
      for (std::size_t first = 0; first < width_; first += 8) {
        __m128i block[8];
#pragma GCC unroll 8
        for (std::size_t i = 0; i < 8; ++i) {
          block[i] = _mm_unpacklo_epi8(row(i, first), row(i + 8, first));
        }
#pragma GCC unroll 3
        for (int round = 0; round < 3; ++round) {
          __m128i next[8];
#pragma GCC unroll 4
          for (std::size_t i = 0; i < 4; ++i) {
            next[2 * i] = _mm_unpacklo_epi8(block[i], block[i + 4]);
            next[2 * i + 1] = _mm_unpackhi_epi8(block[i], block[i + 4]);
          }
#pragma GCC unroll 8
          for (std::size_t i = 0; i < 8; ++i) block[i] = next[i];
        }
#pragma GCC unroll 8
        for (std::size_t c = 0; c < 8; ++c) {
          if (first + c < width_) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(columns + (first + c) * stride + done),
                             block[c]);
          }
        }
      }
    }
  }
#endif
  WritePlain(results, count - done, columns + done, stride);
}

}  // namespace talvenor::python
