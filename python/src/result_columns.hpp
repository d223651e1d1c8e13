// What a bulk check writes for each text: a few bytes chosen by the text's
// result (a field's code, a flag), one column of bytes for each.
#pragma once

#include "talvenor/id_check.hpp"

#include <cstddef>
#include <string_view>
#include <vector>

namespace talvenor::python {

class ResultColumns {
 public:
  // `rows`: `width` bytes for each of PossibleResults(), result by result.
  // std::invalid_argument when it holds anything else.
  ResultColumns(std::string_view rows, std::size_t width);

  std::size_t width() const noexcept { return width_; }

  // Column c of `count` texts with these results goes to
  // columns + c * stride, ... + count - 1.
  void Write(const ResultIndex* results, std::size_t count, char* columns,
             std::size_t stride) const noexcept;
  // The same a byte at a time, as the table reads: the reference Write is
  // held to (it takes sixteen texts at once where the processor can).
  void WritePlain(const ResultIndex* results, std::size_t count, char* columns,
                  std::size_t stride) const noexcept;

 private:
  std::size_t width_;
  std::size_t resultCount_;
  // Column by column, resultCount_ bytes each.
  std::vector<char> byColumn_;
  // Result by result, each row padded to sixteen bytes; empty when the rows
  // are written a byte at a time.
  std::vector<char> byRow_;
};

}  // namespace talvenor::python
