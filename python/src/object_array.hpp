// A NumPy object array for a column of new items, in memory with huge pages
// (NumPy's own object arrays take ordinary pages, which a million items
// fault in four thousand at a time).
#pragma once

#include <pybind11/numpy.h>

#include <cstddef>

namespace talvenor::python {

struct ObjectArray {
  pybind11::array array;
  // The array's items, all null at first: each slot takes a new reference.
  // Python must not see the array before every slot is set; the array
  // gives up the references its slots hold when it goes.
  PyObject** slots;
};

ObjectArray NewObjectArray(std::size_t count);

}  // namespace talvenor::python
