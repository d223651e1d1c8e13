// Python objects as the UTF-8 text the rules check: one value, or a whole
// column of them read once, so that the checks can then run without the GIL.
#pragma once

#include <pybind11/pybind11.h>

#include <string_view>
#include <vector>

namespace talvenor::python {

struct TextOf {
  // Points into the Python object (a str's cached UTF-8, a bytes' buffer),
  // valid while the object lives; empty for a missing value.
  std::string_view utf8;
  // None, NaN or one of the caller's missing markers (pandas.NA, ...).
  bool missing = false;
};

// A str (as UTF-8) or bytes (as they are); TypeError naming `function` for
// anything else, None included.
TextOf TextOfScalar(pybind11::handle value, const char* function);

struct BulkTexts {
  std::vector<TextOf> texts;
  // The objects the texts point into, borrowed from the container, which
  // the caller keeps alive.
  std::vector<PyObject*> items;
};

// Every item of a list, a tuple or a one-dimensional NumPy object array:
// str and bytes as in TextOfScalar; None, a float NaN and any object in
// `missing` (compared by identity) as missing. TypeError naming `function`
// and the index for any other item, and for any other container.
BulkTexts BulkTextsOf(pybind11::handle values, pybind11::tuple missing,
                      const char* function);

// Whether the text holds a-z, which the check reads as A-Z.
bool HasLowerAscii(std::string_view utf8) noexcept;

}  // namespace talvenor::python
