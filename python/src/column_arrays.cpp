#include "column_arrays.hpp"

#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace py = pybind11;

namespace talvenor::python {

namespace {

// `count` items of T from calloc, as the capsule owns them; `Release` is
// the capsule's destructor. The items of an object array are references
// it gives up.
template <typename T>
struct Owned {
  T* items;
  std::size_t count;

  Owned(T* items, std::size_t count) : items(items), count(count) {}
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  ~Owned() {
    if constexpr (std::is_same_v<T, PyObject*>) {
      for (std::size_t i = 0; i < count; ++i) Py_XDECREF(items[i]);
    }
    std::free(items);
  }

  static void Release(void* pointer) { delete static_cast<Owned*>(pointer); }
};

// An array of these dimensions over new zeroed memory of `count` items of T.
template <typename T>
std::pair<py::array, T*> NewArray(const py::dtype& dtype, std::vector<py::ssize_t> dimensions,
                                  std::size_t count) {
  // At least one item: calloc(0) may give null, which is no failure.
  auto owned = std::make_unique<Owned<T>>(nullptr, count);
  T* const items = static_cast<T*>(std::calloc(count == 0 ? 1 : count, sizeof(T)));
  if (items == nullptr) throw std::bad_alloc();
  owned->items = items;
  const py::capsule base(owned.get(), &Owned<T>::Release);
  owned.release();
  py::array array(dtype, std::move(dimensions), items, base);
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
