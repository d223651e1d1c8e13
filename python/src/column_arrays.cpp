#include "column_arrays.hpp"

#include "huge_buffer.hpp"

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace talvenor::python {

namespace {

// The memory as the capsule owns it; `Release` is the capsule's destructor.
template <typename T>
struct Owned {
  HugeBuffer<T> items;

  static void Release(void* pointer) {
    const std::unique_ptr<Owned> owned(static_cast<Owned*>(pointer));
    if constexpr (std::is_same_v<T, PyObject*>) {
      for (std::size_t i = 0; i < owned->items.size(); ++i) Py_XDECREF(owned->items[i]);
    }
  }
};

// An array of `shape` over new memory of `count` items of T.
template <typename T>
std::pair<py::array, T*> NewArray(const py::dtype& dtype, std::vector<py::ssize_t> shape,
                                  std::size_t count) {
  auto owned = std::make_unique<Owned<T>>(Owned<T>{HugeBuffer<T>(count)});
  T* const items = count == 0 ? nullptr : &owned->items[0];
  const py::capsule base(owned.get(), &Owned<T>::Release);
  owned.release();
  py::array array(dtype, std::move(shape), items, base);
  return {std::move(array), items};
}

}  // namespace

ObjectArray NewObjectArray(std::size_t count) {
  auto [array, items] =
      NewArray<PyObject*>(py::dtype("O"), {static_cast<py::ssize_t>(count)}, count);
  return {std::move(array), items};
}

ByteColumns NewByteColumns(std::size_t width, std::size_t count) {
  auto [array, bytes] = NewArray<char>(
      py::dtype("i1"), {static_cast<py::ssize_t>(width), static_cast<py::ssize_t>(count)},
      width * count);
  return {std::move(array), bytes};
}

}  // namespace talvenor::python
