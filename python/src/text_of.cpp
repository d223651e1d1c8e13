#include "text_of.hpp"

#include <pybind11/numpy.h>

#include <cmath>
#include <string>

namespace py = pybind11;

namespace talvenor::python {

namespace {

std::string TypeName(py::handle value) { return Py_TYPE(value.ptr())->tp_name; }

// A str or bytes as text; false for any other object.
bool AsText(PyObject* value, TextOf& text) {
  if (PyUnicode_Check(value)) {
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(value, &size);
    if (utf8 == nullptr) throw py::error_already_set();
    text.utf8 = std::string_view(utf8, static_cast<std::size_t>(size));
    return true;
  }
  if (PyBytes_Check(value)) {
    text.utf8 = std::string_view(PyBytes_AS_STRING(value),
                                 static_cast<std::size_t>(PyBytes_GET_SIZE(value)));
    return true;
  }
  return false;
}

bool IsMissing(PyObject* value, const py::tuple& missing) {
  if (value == Py_None) return true;
  if (PyFloat_Check(value)) return std::isnan(PyFloat_AS_DOUBLE(value));
  for (const py::handle marker : missing) {
    if (marker.ptr() == value) return true;
  }
  return false;
}

}  // namespace

TextOf TextOfScalar(py::handle value, const char* function) {
  TextOf text;
  if (!AsText(value.ptr(), text)) {
    throw py::type_error(std::string(function) + "() takes a str (or bytes), not " +
                         TypeName(value));
  }
  return text;
}

BulkTexts BulkTextsOf(py::handle values, py::tuple missing, const char* function) {
  BulkTexts bulk;
  PyObject* container = values.ptr();
  if (PyList_Check(container) || PyTuple_Check(container)) {
    const Py_ssize_t size = PySequence_Fast_GET_SIZE(container);
    PyObject** const items = PySequence_Fast_ITEMS(container);
    bulk.items.assign(items, items + size);
  } else if (py::isinstance<py::array>(values)) {
    const auto array = py::reinterpret_borrow<py::array>(values);
    if (array.ndim() != 1 || array.dtype().kind() != 'O') {
      throw py::type_error(std::string(function) +
                           "() takes a one-dimensional array of objects");
    }
    const auto* bytes = static_cast<const char*>(array.data());
    const py::ssize_t stride = array.strides(0);
    bulk.items.resize(static_cast<std::size_t>(array.shape(0)));
    for (std::size_t i = 0; i < bulk.items.size(); ++i) {
      bulk.items[i] = *reinterpret_cast<PyObject* const*>(
          bytes + static_cast<py::ssize_t>(i) * stride);
    }
  } else {
    throw py::type_error(std::string(function) + "() takes a list, tuple or array, not " +
                         TypeName(values));
  }
  bulk.texts.resize(bulk.items.size());
  for (std::size_t i = 0; i < bulk.items.size(); ++i) {
    PyObject* const item = bulk.items[i];
    TextOf& text = bulk.texts[i];
    if (AsText(item, text)) continue;
    if (IsMissing(item, missing)) {
      text.missing = true;
      continue;
    }
    throw py::type_error(std::string(function) + "(): item " + std::to_string(i) +
                         " is " + TypeName(item) + ", not str, bytes, None or NaN");
  }
  return bulk;
}

bool HasLowerAscii(std::string_view utf8) noexcept {
  for (const char c : utf8) {
    if (c >= 'a' && c <= 'z') return true;
  }
  return false;
}

}  // namespace talvenor::python
