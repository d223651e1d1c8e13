// Python objects as the UTF-8 text the rules check: one value, or a whole
// column of them read a block at a time, so that the checks of each block
// can then run without the GIL.
#pragma once

#include "talvenor/id_check.hpp"
#include "talvenor/id_kinds.hpp"
#include "talvenor/internal/check_tables.hpp"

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
// GIL is released) nor memory scattered across the heap. Only ten
// characters can make a valid number and are kept for the check, as ten
// ASCII bytes (see BulkReader::Read); the rules decide any other text at
// once.
struct BulkText {
  char bytes[IDLength];
  // Whether the result is already known (`bytes` then count for nothing).
  bool checked;
  ResultIndex result;
};

// Each text's result, for a block of texts. A function of its own, in its
// own file, so that the check's loop is compiled on its own, with every
// register free for it, rather than inlined into the reader's long body.
void ResultsOf(const BulkText* texts, std::size_t count, ResultIndex* results) noexcept;

// The items of a list, a tuple or a one-dimensional NumPy object array,
// read a block at a time with the GIL held, so that each block can then be
// checked without it: str and bytes as in TextOfScalar; None, a float NaN
// and any object in `missing` (compared by identity) as missing, with the
// empty text's result. Any other item: with `nonText` (a list), its index is
// appended there and it is read as missing; without, TypeError naming
// `function` and the index. TypeError for any other container.
class BulkReader {
 public:
  BulkReader(pybind11::handle values, const pybind11::tuple& missing, const char* function,
             pybind11::handle nonText = pybind11::handle());

  std::size_t size() const noexcept { return count_; }
  // Items [begin, begin + count) into `texts`. With `ids` (null slots,
  // one for each item of the column), also each text as checked, a new
  // reference in its slot: a-z upper-cased, the item itself when that
  // changes nothing, None for a missing value. A list is looked at afresh
  // for each block, since other threads may change it while the GIL is
  // released: RuntimeError if its length has changed.
  void Read(std::size_t begin, std::size_t count, BulkText* texts, PyObject** ids);

 private:
  // The id of a compact str with a-z, a new reference.
  static PyObject* UpperCasedStr(PyObject* item);
  // Whether item i, neither text nor missing, is to be read as missing
  // (and noted); false: it is refused.
  bool NonText(std::size_t i);

  pybind11::handle values_;
  pybind11::tuple missing_;
  const char* function_;
  pybind11::handle nonText_;
  std::size_t count_ = 0;
};

// The text as checked, upper-cased, as a str (ill-formed UTF-8 replaced).
pybind11::object UpperCasedText(std::string_view utf8);

// Whether the text holds a-z, which the check reads as A-Z.
bool HasLowerAscii(std::string_view utf8) noexcept;

}  // namespace talvenor::python
