#include "object_array.hpp"

#include "huge_buffer.hpp"

#include <cstring>
#include <memory>

namespace py = pybind11;

namespace talvenor::python {

namespace {

// The array's memory and the references in it, owned by a capsule that
// the array keeps as its base.
struct Slots {
  HugeBuffer<PyObject*> items;

  static void Release(void* pointer) {
    const std::unique_ptr<Slots> slots(static_cast<Slots*>(pointer));
    for (std::size_t i = 0; i < slots->items.size(); ++i) Py_XDECREF(slots->items[i]);
  }
};

}  // namespace

ObjectArray NewObjectArray(std::size_t count) {
  auto owned = std::make_unique<Slots>(Slots{HugeBuffer<PyObject*>(count)});
  PyObject** const items = count == 0 ? nullptr : &owned->items[0];
  if (count != 0) std::memset(items, 0, count * sizeof *items);
  const py::capsule base(owned.get(), &Slots::Release);
  owned.release();
  py::array array(py::dtype("O"), {static_cast<py::ssize_t>(count)},
                  {static_cast<py::ssize_t>(sizeof(PyObject*))}, items, base);
  return {std::move(array), items};
}

}  // namespace talvenor::python
