// NumPy arrays for a bulk check's columns, over zeroed memory from calloc
// that a capsule, the array's base, frees with the array.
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

// A one-dimensional object array of `count` items.
ObjectArray NewObjectArray(std::size_t count);

struct ByteColumns {
  pybind11::array array;
  // Row after row, `count` bytes each, all zero at first.
  char* bytes;
};

// An int8 array of `width` rows of `count` bytes.
ByteColumns NewByteColumns(std::size_t width, std::size_t count);

}  // namespace talvenor::python
