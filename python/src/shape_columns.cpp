#include "shape_columns.hpp"

#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace talvenor::python {

namespace {

constexpr std::size_t Lanes = 16;

}  // namespace

ShapeColumns::ShapeColumns(std::string_view rows, std::size_t width)
    : width_(width), byColumn_(rows.size()) {
  if (width == 0 || rows.size() != width * IDShapeCount) {
    throw std::invalid_argument("the table needs width bytes for each shape");
  }
  for (std::size_t shape = 0; shape < IDShapeCount; ++shape) {
    for (std::size_t column = 0; column < width; ++column) {
      byColumn_[column * IDShapeCount + shape] = rows[shape * width + column];
    }
  }
  // A few columns are written faster a byte at a time.
  if (width >= 4 && width <= Lanes) {
    byRow_.assign(IDShapeCount * Lanes, 0);
    for (std::size_t shape = 0; shape < IDShapeCount; ++shape) {
      rows.substr(shape * width, width).copy(&byRow_[shape * Lanes], width);
    }
  }
}

void ShapeColumns::WritePlain(const IDShape* shapes, std::size_t count, char* columns,
                              std::size_t stride) const noexcept {
  for (std::size_t column = 0; column < width_; ++column) {
    const char* const bytes = byColumn_.data() + column * IDShapeCount;
    char* const into = columns + column * stride;
    for (std::size_t i = 0; i < count; ++i) into[i] = bytes[shapes[i]];
  }
}

void ShapeColumns::Write(const IDShape* shapes, std::size_t count, char* columns,
                         std::size_t stride) const noexcept {
  std::size_t done = 0;
#if defined(__SSE2__)
  if (!byRow_.empty()) {
    // Sixteen texts' rows, sixteen bytes each, turned into sixteen columns
    // of sixteen bytes: each round pairs row i with row i + 8 byte by byte,
    // which rotates a byte's (row, column) index, four bits each, one bit
    // to the left; after four rounds row and column have changed places.
    for (; done + Lanes <= count; done += Lanes) {
      __m128i block[Lanes];
      for (std::size_t i = 0; i < Lanes; ++i) {
        block[i] = _mm_loadu_si128(
            reinterpret_cast<const __m128i*>(byRow_.data() + shapes[done + i] * Lanes));
      }
      for (int round = 0; round < 4; ++round) {
        __m128i next[Lanes];
        for (std::size_t i = 0; i < Lanes / 2; ++i) {
          next[2 * i] = _mm_unpacklo_epi8(block[i], block[i + Lanes / 2]);
          next[2 * i + 1] = _mm_unpackhi_epi8(block[i], block[i + Lanes / 2]);
        }
        for (std::size_t i = 0; i < Lanes; ++i) block[i] = next[i];
      }
      for (std::size_t column = 0; column < width_; ++column) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(columns + column * stride + done),
                         block[column]);
      }
    }
  }
#endif
  WritePlain(shapes + done, count - done, columns + done, stride);
}

}  // namespace talvenor::python
