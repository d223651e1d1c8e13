#include "text_of.hpp"

#include "talvenor/id_report.hpp"

#include <pybind11/numpy.h>

#include <cmath>
#include <cstring>
#include <string>

namespace py = pybind11;

namespace talvenor::python {

namespace {

std::string TypeName(py::handle value) { return Py_TYPE(value.ptr())->tp_name; }

// A str or bytes as text; false for any other object.
bool AsText(PyObject* value, std::string_view& text) {
  if (PyUnicode_Check(value)) {
    Py_ssize_t size = 0;
    const char* utf8 = PyUnicode_AsUTF8AndSize(value, &size);
    if (utf8 == nullptr) throw py::error_already_set();
    text = std::string_view(utf8, static_cast<std::size_t>(size));
    return true;
  }
  if (PyBytes_Check(value)) {
    text = std::string_view(PyBytes_AS_STRING(value),
                            static_cast<std::size_t>(PyBytes_GET_SIZE(value)));
    return true;
  }
  return false;
}

// The items of the container, borrowed.
std::vector<PyObject*> ItemsOf(py::handle values, const char* function) {
  PyObject* container = values.ptr();
  if (PyList_Check(container) || PyTuple_Check(container)) {
    PyObject** const items = PySequence_Fast_ITEMS(container);
    return {items, items + PySequence_Fast_GET_SIZE(container)};
  }
  if (py::isinstance<py::array>(values)) {
    const auto array = py::reinterpret_borrow<py::array>(values);
    if (array.ndim() != 1 || array.dtype().kind() != 'O') {
      throw py::type_error(std::string(function) +
                           "() takes a one-dimensional array of objects");
    }
    const auto* bytes = static_cast<const char*>(array.data());
    const py::ssize_t stride = array.strides(0);
    std::vector<PyObject*> items(static_cast<std::size_t>(array.shape(0)));
    for (std::size_t i = 0; i < items.size(); ++i) {
      std::memcpy(&items[i], bytes + static_cast<py::ssize_t>(i) * stride, sizeof items[i]);
    }
    return items;
  }
  throw py::type_error(std::string(function) + "() takes a list, tuple or array, not " +
                       TypeName(values));
}

}  // namespace

bool IsMissing(PyObject* value, const py::tuple& missing) {
  if (value == Py_None) return true;
  if (PyFloat_Check(value)) return std::isnan(PyFloat_AS_DOUBLE(value));
  for (const py::handle marker : missing) {
    if (marker.ptr() == value) return true;
  }
  return false;
}

std::string_view TextOfScalar(py::handle value, const char* function) {
  std::string_view text;
  if (!AsText(value.ptr(), text)) {
    throw py::type_error(std::string(function) + "() takes a str (or bytes), not " +
                         TypeName(value));
  }
  return text;
}

BulkTexts BulkTextsOf(py::handle values, const py::tuple& missing, const py::object& ids,
                      const char* function) {
  const std::vector<PyObject*> items = ItemsOf(values, function);
  const std::size_t count = items.size();
  BulkTexts bulk;
  bulk.texts.resize(count);
  // New references go straight into the list's or array's slots.
  PyObject** idSlots = nullptr;
  if (ids.is(py::bool_(true))) {
    bulk.ids = py::reinterpret_steal<py::object>(PyList_New(static_cast<Py_ssize_t>(count)));
    if (!bulk.ids) throw py::error_already_set();
    idSlots = PySequence_Fast_ITEMS(bulk.ids.ptr());
  } else if (!ids.is_none() && !ids.is(py::bool_(false))) {
    // An object array made by the caller (NumPy may let the GIL go while
    // it makes a large one): its items are replaced.
    if (!py::isinstance<py::array>(ids)) {
      throw py::value_error(std::string(function) + "(): ids must be an object array");
    }
    auto array = py::reinterpret_borrow<py::array>(ids);
    if (array.ndim() != 1 || array.dtype().kind() != 'O' ||
        static_cast<std::size_t>(array.shape(0)) != count ||
        (count > 1 && array.strides(0) != static_cast<py::ssize_t>(sizeof(PyObject*)))) {
      throw py::value_error(std::string(function) +
                            "(): ids must be an object array of one item per text");
    }
    idSlots = static_cast<PyObject**>(array.mutable_data());
    bulk.ids = array;
  }
  for (std::size_t i = 0; i < count; ++i) {
    PyObject* const item = items[i];
    BulkText& text = bulk.texts[i];
    std::string_view utf8;
    PyObject* id = nullptr;
    if (AsText(item, utf8)) {
      text.checked = utf8.size() > BulkText::CopiedBytes;
      if (text.checked) {
        text.shape = CheckIDShape(utf8);
      } else {
        std::memcpy(text.bytes, utf8.data(), utf8.size());
        text.size = static_cast<std::uint8_t>(utf8.size());
      }
      if (idSlots != nullptr) {
        if (PyUnicode_Check(item) && !HasLowerAscii(utf8)) {
          Py_INCREF(item);
          id = item;
        } else {
          id = UpperCasedText(utf8).release().ptr();
        }
      }
    } else if (IsMissing(item, missing)) {
      text.checked = true;
      text.shape = EmptyShape;
      if (idSlots != nullptr) {
        Py_INCREF(Py_None);
        id = Py_None;
      }
    } else {
      throw py::type_error(std::string(function) + "(): item " + std::to_string(i) +
                           " is " + TypeName(item) + ", not str, bytes, None or NaN");
    }
    if (idSlots != nullptr) {
      std::swap(idSlots[i], id);
      Py_XDECREF(id);
    }
  }
  return bulk;
}

py::object UpperCasedText(std::string_view utf8) {
  bool ascii = true;
  for (const char c : utf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    // Most ids: ASCII, written straight into a new str.
    PyObject* text = PyUnicode_New(static_cast<Py_ssize_t>(utf8.size()), 127);
    if (text == nullptr) throw py::error_already_set();
    auto* out = static_cast<char*>(PyUnicode_DATA(text));
    for (std::size_t i = 0; i < utf8.size(); ++i) {
      out[i] = UpperAscii(utf8[i]);
    }
    return py::reinterpret_steal<py::object>(text);
  }
  const std::string upper = UpperCasedID(utf8);
  PyObject* text =
      PyUnicode_DecodeUTF8(upper.data(), static_cast<Py_ssize_t>(upper.size()), "replace");
  if (text == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(text);
}

bool HasLowerAscii(std::string_view utf8) noexcept {
  for (const char c : utf8) {
    if (c >= 'a' && c <= 'z') return true;
  }
  return false;
}

}  // namespace talvenor::python
