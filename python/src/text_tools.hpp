// talvenor.normalise, scan and mask: the rules' normalising, text finder and
// masking for Python text, one value or a column.
#pragma once

#include <pybind11/pybind11.h>

namespace talvenor::python {

// Normalise for one str or bytes, as a str.
pybind11::str NormaliseOne(pybind11::handle text);

// FindIDs: a list of tuples in the order of talvenor.Find's fields, with
// offsets and lengths in characters for a str (bytes for bytes).
pybind11::list Scan(pybind11::handle text, bool all, const pybind11::object& keywords);

// MaskIDsInText (valid numbers and near misses; valid ones only with
// `validOnly`); `keep` is "HEAD,TAIL" or a pair of ints. ValueError for a
// keep the rules refuse.
pybind11::str Mask(pybind11::handle text, const pybind11::object& keep, bool validOnly);

// MaskID: a value meant to be one number, masked whole; `keep` as for Mask.
pybind11::str MaskId(pybind11::handle text, const pybind11::object& keep);

// Normalise or Mask for every item of a list, tuple or object array; a
// missing value (as in check_many) stays as it is.
// With nonTextMissing, an item that is neither text nor missing gives None
// (as a missing one gives itself); without, TypeError.
pybind11::list NormaliseMany(pybind11::handle values, const pybind11::tuple& missing,
                             bool nonTextMissing);
pybind11::list MaskMany(pybind11::handle values, const pybind11::tuple& missing,
                        const pybind11::object& keep, bool nonTextMissing, bool validOnly);
pybind11::list MaskIdMany(pybind11::handle values, const pybind11::tuple& missing,
                          const pybind11::object& keep, bool nonTextMissing);

}  // namespace talvenor::python
