// What a bulk check writes for each text: a few bytes chosen by the text's
// result shape (a category's code, a flag), one column of bytes for each.
#pragma once

#include "talvenor/id_check.hpp"

#include <cstddef>
#include <string_view>
#include <vector>

namespace talvenor::python {

class ShapeColumns {
 public:
  // `rows`: `width` bytes for every shape, shape by shape. std::invalid_argument
  // when it holds anything else.
  ShapeColumns(std::string_view rows, std::size_t width);

  std::size_t width() const noexcept { return width_; }

  // Column c of `count` texts with these shapes goes to
  // columns + c * stride, ... + count - 1.
  void Write(const IDShape* shapes, std::size_t count, char* columns,
             std::size_t stride) const noexcept;
  // The same a byte at a time, as the table reads: the reference Write is
  // held to (it takes sixteen texts at once where the processor can).
  void WritePlain(const IDShape* shapes, std::size_t count, char* columns,
                  std::size_t stride) const noexcept;

 private:
  std::size_t width_;
  // Column by column, IDShapeCount bytes each.
  std::vector<char> byColumn_;
  // Shape by shape, each row padded to sixteen bytes; empty when the rows
  // are written a byte at a time.
  std::vector<char> byRow_;
};

}  // namespace talvenor::python
