#include "text_of.hpp"

#include "talvenor/bytes.hpp"
#include "talvenor/internal/byte_words.hpp"
#include "talvenor/id_report.hpp"

#include <pybind11/numpy.h>

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace py = pybind11;

namespace talvenor::python {

namespace {

std::string TypeName(py::handle value) { return Py_TYPE(value.ptr())->tp_name; }

// A str or bytes as text; false for any other object.
bool AsText(PyObject* value, std::string_view& text) {
  if (PyUnicode_Check(value)) {
    if (PyUnicode_IS_COMPACT_ASCII(value)) {
      // Most texts: ASCII, which is its own UTF-8, stored inside the object.
      text = std::string_view(static_cast<const char*>(PyUnicode_DATA(value)),
                              static_cast<std::size_t>(PyUnicode_GET_LENGTH(value)));
      return true;
    }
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

// The items of a container, borrowed: where the first is and how far apart
// (in bytes) they are.
struct Items {
  const char* first = nullptr;
  std::ptrdiff_t stride = sizeof(PyObject*);
  std::size_t count = 0;

  PyObject* operator[](std::size_t i) const noexcept {
    PyObject* item;
    std::memcpy(&item, first + static_cast<std::ptrdiff_t>(i) * stride, sizeof item);
    return item;
  }
};

Items ItemsOf(py::handle values, const char* function) {
  PyObject* container = values.ptr();
  if (PyList_Check(container) || PyTuple_Check(container)) {
    return {reinterpret_cast<const char*>(PySequence_Fast_ITEMS(container)), sizeof(PyObject*),
            static_cast<std::size_t>(PySequence_Fast_GET_SIZE(container))};
  }
  if (py::isinstance<py::array>(values)) {
    const auto array = py::reinterpret_borrow<py::array>(values);
    if (array.ndim() != 1 || array.dtype().kind() != 'O') {
      throw py::type_error(std::string(function) +
                           "() takes a one-dimensional array of objects");
    }
    return {static_cast<const char*>(array.data()), array.strides(0),
            static_cast<std::size_t>(array.shape(0))};
  }
  throw py::type_error(std::string(function) + "() takes a list, tuple or array, not " +
                       TypeName(values));
}

// What a character beyond ASCII stands as in the ten bytes checked: the
// rules ask of each character only whether it is a letter A-Z (a-z), a
// digit or A-D, and a character beyond ASCII is none of these, nor is '#';
// so the check's answer is the same, and the fast check's ASCII path gives
// it (bytes from 0x80 would send it to the slower UTF-8 path).
constexpr char NotAsciiStandIn = '#';

// Ten code points as the ten bytes checked, each beyond ASCII as
// NotAsciiStandIn; whether any is a-z. Without a branch, so that the
// compiler unrolls it and a mix of texts costs no mispredictions.
template <typename CodePoint>
bool NarrowTen(const CodePoint* data, char* bytes) noexcept {
  bool lower = false;
  for (std::size_t at = 0; at < static_cast<std::size_t>(IDLength); ++at) {
    const CodePoint c = data[at];
    lower |= c >= 'a' && c <= 'z';
    bytes[at] = static_cast<char>(c < 0x80 ? c : NotAsciiStandIn);
  }
  return lower;
}

// Eight bytes with each byte beyond ASCII NotAsciiStandIn.
constexpr std::uint64_t StandInBeyondAscii(std::uint64_t word) noexcept {
  const std::uint64_t beyond = ((word & HighBitOfEveryByte) >> 7) * 0xFF;
  return (word & ~beyond) | (EveryByte(NotAsciiStandIn) & beyond);
}

// Ten characters of one byte each (ASCII or Latin-1), as two overlapping
// words: bytes 0-7 and 2-9.
template <>
bool NarrowTen(const Py_UCS1* data, char* bytes) noexcept {
  const char* const from = reinterpret_cast<const char*>(data);
  std::uint64_t head;
  std::uint64_t tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + IDLength - sizeof tail, sizeof tail);
  head = StandInBeyondAscii(head);
  tail = StandInBeyondAscii(tail);
  std::memcpy(bytes + IDLength - sizeof tail, &tail, sizeof tail);
  std::memcpy(bytes, &head, sizeof head);
  return (BytesBetween(head, 'a', 'z') | BytesBetween(tail, 'a', 'z')) != 0;
}

// Whether any of `length` code points is a-z.
template <typename CodePoint>
bool HasLowerCodePoint(const CodePoint* data, std::size_t length) noexcept {
  for (std::size_t at = 0; at < length; ++at) {
    if (data[at] >= 'a' && data[at] <= 'z') return true;
  }
  return false;
}

// Whether a compact str has a-z.
bool HasLowerCodePoint(PyObject* text) noexcept {
  const auto length = static_cast<std::size_t>(PyUnicode_GET_LENGTH(text));
  switch (PyUnicode_KIND(text)) {
    case PyUnicode_1BYTE_KIND:
      // Eight at a time: bytes from 0x80 are never taken for a-z.
      return HasLowerAscii(
          std::string_view(reinterpret_cast<const char*>(PyUnicode_1BYTE_DATA(text)), length));
    case PyUnicode_2BYTE_KIND:
      return HasLowerCodePoint(PyUnicode_2BYTE_DATA(text), length);
    default:
      return HasLowerCodePoint(PyUnicode_4BYTE_DATA(text), length);
  }
}

// Whether UTF-8 is ten ASCII bytes.
bool IsTenAscii(std::string_view utf8) noexcept {
  if (utf8.size() != static_cast<std::size_t>(IDLength)) return false;
  for (const char c : utf8) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// The characters of a compact str, stored right after its header: of an
// ASCII one after the shorter header.
const void* CompactData(PyObject* text) noexcept {
  return PyUnicode_IS_ASCII(text)
             ? static_cast<const void*>(reinterpret_cast<PyASCIIObject*>(text) + 1)
             : static_cast<const void*>(reinterpret_cast<PyCompactUnicodeObject*>(text) + 1);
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

BulkReader::BulkReader(py::handle values, const py::tuple& missing, const char* function,
                       py::handle nonText)
    : values_(values), missing_(missing), function_(function), nonText_(nonText),
      count_(ItemsOf(values, function).count) {}

// How many items ahead the reader asks for an item's memory.
constexpr std::size_t PrefetchAhead = 16;

// What a str of any length but ten reads in place of its characters, so
// that its length costs no branch: ten code points of four bytes.
alignas(8) constexpr char NoCharacters[4 * IDLength] = {};

void BulkReader::Read(std::size_t begin, std::size_t count, BulkText* texts,
                      PyObject** ids) {
  const Items items = ItemsOf(values_, function_);
  if (items.count != count_) {
    throw std::runtime_error(std::string(function_) +
                             "(): the list changed size while it was read");
  }
  // The items whose ids are to be upper-cased, among the last few read
  // (while their memory is still in the processor's cache): ten
  // characters with a-z; any other length, if it has a-z.
  constexpr std::size_t Window = 256;
  std::size_t lowerTen[Window];
  std::size_t otherLength[Window];
  std::size_t lowerTenCount = 0;
  std::size_t otherLengthCount = 0;
  const auto upperCase = [&](std::size_t i) {
    PyObject* const item = items[i];
    ids[i] = UpperCasedStr(item);
    Py_DECREF(item);
  };
  const auto upperCaseWindow = [&] {
    for (std::size_t k = 0; k < lowerTenCount; ++k) upperCase(lowerTen[k]);
    for (std::size_t k = 0; k < otherLengthCount; ++k) {
      if (HasLowerCodePoint(items[otherLength[k]])) upperCase(otherLength[k]);
    }
    lowerTenCount = 0;
    otherLengthCount = 0;
  };
  for (std::size_t at = 0; at < count; ++at) {
    if (at % Window == 0 && at != 0) upperCaseWindow();
    const std::size_t i = begin + at;
    PyObject* const item = items[i];
    if (at + PrefetchAhead < count) {
      const char* const ahead = reinterpret_cast<const char*>(items[i + PrefetchAhead]);
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + 64);
    }
    BulkText& text = texts[at];
    std::string_view utf8;
    if (PyUnicode_CheckExact(item) && PyUnicode_IS_COMPACT(item)) {
      // Most items: a str, its characters right after its header, read
      // from its code points without making its UTF-8. The rules count
      // characters, and one beyond ASCII fails the form wherever it stands
      // (see PlainCheckID): so ten code points become ten bytes, each one
      // beyond ASCII NotAsciiStandIn. Any other count is a wrong length,
      // none the empty text. The same steps for every length and every
      // text, so that a mix of them costs no mispredicted branch.
      const auto length = static_cast<std::size_t>(PyUnicode_GET_LENGTH(item));
      const bool ten = length == static_cast<std::size_t>(IDLength);
      // Chosen by a mask, which the compiler keeps from becoming a branch.
      const auto chosen = static_cast<std::uintptr_t>(-static_cast<std::intptr_t>(ten));
      const void* const data = reinterpret_cast<const void*>(
          (reinterpret_cast<std::uintptr_t>(CompactData(item)) & chosen) |
          (reinterpret_cast<std::uintptr_t>(NoCharacters) & ~chosen));
      bool lower;
      switch (PyUnicode_KIND(item)) {
        case PyUnicode_1BYTE_KIND:
          lower = NarrowTen(static_cast<const Py_UCS1*>(data), text.bytes);
          break;
        case PyUnicode_2BYTE_KIND:
          lower = NarrowTen(static_cast<const Py_UCS2*>(data), text.bytes);
          break;
        default:
          lower = NarrowTen(static_cast<const Py_UCS4*>(data), text.bytes);
      }
      text.checked = !ten;
      text.result = length == 0 ? EmptyTextResult : WrongLengthResult;
      if (ids != nullptr) {
        // The item itself for now; once the block is read, those with a-z
        // get an upper-cased copy instead.
        Py_INCREF(item);
        ids[i] = item;
        lowerTen[lowerTenCount] = i;
        lowerTenCount += lower;
        otherLength[otherLengthCount] = i;
        otherLengthCount += !ten;
      }
      continue;
    }
    PyObject* id = nullptr;
    if (AsText(item, utf8)) {
      // Ten ASCII bytes are checked with the rest; the rules tell any
      // other text at once.
      text.checked = !IsTenAscii(utf8);
      if (text.checked) {
        text.result = InlineCheckResultIndex(utf8);
      } else {
        std::memcpy(text.bytes, utf8.data(), sizeof text.bytes);
      }
      if (ids != nullptr) {
        if (PyUnicode_Check(item) && !HasLowerAscii(utf8)) {
          Py_INCREF(item);
          id = item;
        } else {
          id = UpperCasedText(utf8).release().ptr();
        }
      }
    } else if (IsMissing(item, missing_) || NonText(i)) {
      text.checked = true;
      text.result = EmptyTextResult;
      if (ids != nullptr) {
        Py_INCREF(Py_None);
        id = Py_None;
      }
    } else {
      throw py::type_error(std::string(function_) + "(): item " + std::to_string(i) +
                           " is " + TypeName(item) + ", not str, bytes, None or NaN");
    }
    if (ids != nullptr) ids[i] = id;
  }
  upperCaseWindow();
}

// The id of a compact str with a-z: ASCII written straight into a new str,
// any other through its UTF-8, as check() reads it.
PyObject* BulkReader::UpperCasedStr(PyObject* item) {
  const auto length = static_cast<std::size_t>(PyUnicode_GET_LENGTH(item));
  if (PyUnicode_IS_ASCII(item)) {
    const char* const data = static_cast<const char*>(CompactData(item));
    if (length != static_cast<std::size_t>(IDLength)) {
      return UpperCasedText(std::string_view(data, length)).release().ptr();
    }
    // Ten: upper-cased as two words.
    PyObject* const id = PyUnicode_New(IDLength, 127);
    if (id == nullptr) throw py::error_already_set();
    char* const upper = static_cast<char*>(PyUnicode_DATA(id));
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    std::memcpy(&head, data, 8);
    std::memcpy(&tail, data + 8, IDLength - 8);
    const std::uint64_t upperHead = UpperAsciiBytes(head);
    const std::uint64_t upperTail = UpperAsciiBytes(tail);
    std::memcpy(upper, &upperHead, 8);
    std::memcpy(upper + 8, &upperTail, IDLength - 8);
    return id;
  }
  Py_ssize_t size = 0;
  const char* utf8 = PyUnicode_AsUTF8AndSize(item, &size);
  if (utf8 == nullptr) throw py::error_already_set();
  return UpperCasedText(std::string_view(utf8, static_cast<std::size_t>(size))).release().ptr();
}

bool BulkReader::NonText(std::size_t i) {
  if (!nonText_ || nonText_.is_none()) return false;
  if (PyList_Append(nonText_.ptr(), py::int_(i).ptr()) != 0) throw py::error_already_set();
  return true;
}

void ResultsOf(const BulkText* texts, std::size_t count, ResultIndex* results) noexcept {
  for (std::size_t i = 0; i < count; ++i) {
    // Both, then one chosen: a branch on a mix of texts would cost more.
    const ResultIndex ofBytes = CheckTenAsciiIndex(texts[i].bytes);
    results[i] = texts[i].checked ? texts[i].result : ofBytes;
  }
}

py::object UpperCasedText(std::string_view utf8) {
  bool ascii = true;
  for (const char c : utf8) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    // Most ids: ASCII, written straight into a new str.
    PyObject* text = PyUnicode_New(static_cast<Py_ssize_t>(utf8.size()), 127);
    if (text == nullptr) throw py::error_already_set();
    auto* out = static_cast<char*>(PyUnicode_DATA(text));
    for (std::size_t i = 0; i < utf8.size(); ++i) out[i] = UpperAscii(utf8[i]);
    return py::reinterpret_steal<py::object>(text);
  }
  const std::string upper = UpperCasedID(utf8);
  PyObject* text =
      PyUnicode_DecodeUTF8(upper.data(), static_cast<Py_ssize_t>(upper.size()), "replace");
  if (text == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(text);
}

bool HasLowerAscii(std::string_view utf8) noexcept {
  // Eight bytes at a time.
  std::size_t at = 0;
  for (; at + 8 <= utf8.size(); at += 8) {
    if (BytesBetween(LoadLittleEndian64(utf8.data() + at), 'a', 'z') != 0) return true;
  }
  for (; at < utf8.size(); ++at) {
    if (utf8[at] >= 'a' && utf8[at] <= 'z') return true;
  }
  return false;
}

}  // namespace talvenor::python
