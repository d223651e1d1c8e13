// Python objects as the UTF-8 text the rules check: one value, or a whole
// column of them read once, so that the checks can then run without the GIL.
#pragma once

#include "talvenor/id_check.hpp"

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace talvenor::python {

// None, a float NaN, or one of the objects in `missing` (compared by
// identity: pandas.NA, pandas.NaT).
bool IsMissing(PyObject* value, const pybind11::tuple& missing);

// A str (as UTF-8) or bytes (as they are), pointing into the object; a
// TypeError naming `function` for anything else, None included.
std::string_view TextOfScalar(pybind11::handle value, const char* function);

// One text of a column, kept apart from its Python object: the checks then
// read neither Python objects (which other threads may change once the
// GIL is released) nor memory scattered across the heap.
struct BulkText {
  // Texts of up to this many bytes are copied; any longer one (only up to
  // 40 bytes can be ten characters) is rare and checked at once.
  static constexpr std::size_t CopiedBytes = 16;
  char bytes[CopiedBytes];
  std::uint8_t size;
  // Whether the shape is already known (a longer text, a missing value).
  bool checked;
  IDShape shape;

  IDShape Shape() const noexcept {
    return checked ? shape : CheckIDShape(std::string_view(bytes, size));
  }
};

struct BulkTexts {
  std::vector<BulkText> texts;
  // When asked for, the texts as checked (a-z upper-cased; the item itself
  // when that changes nothing, None for a missing value): a list, or a
  // NumPy object array.
  pybind11::object ids;
};

// Every item of a list, a tuple or a one-dimensional NumPy object array:
// str and bytes as in TextOfScalar; None, a float NaN and any object in
// `missing` (compared by identity) as missing, with the empty text's
// shape. TypeError naming `function` and the index for any other item,
// and for any other container. `ids`: False or None for none, True for a
// list, or a one-dimensional object array of one item per text to fill.
BulkTexts BulkTextsOf(pybind11::handle values, const pybind11::tuple& missing,
                      const pybind11::object& ids, const char* function);

// The text as checked, upper-cased, as a str (ill-formed UTF-8 replaced).
pybind11::object UpperCasedText(std::string_view utf8);

// Whether the text holds a-z, which the check reads as A-Z.
bool HasLowerAscii(std::string_view utf8) noexcept;

}  // namespace talvenor::python
