/*
 * Exposes number checks, normalisation and the seeded generator to Python as underscore-named
 * module functions. A call first turns its Python arguments into C++ values, raising TypeError or
 * ValueError for a bad type name, count or seed, then runs the library and turns the result into
 * plain str, int, bool, None, list or tuple objects. The single and the column check share the
 * same field converters, so both report a result alike.
 */
#include "numbers.hpp"

#include "text_of.hpp"

#include "talvenor/batch_arguments.hpp"
#include "talvenor/business_number.hpp"
#include "talvenor/id_kinds.hpp"
#include "talvenor/number_types.hpp"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace py = pybind11;

namespace talvenor::python {

namespace {

// A non-str raises TypeError before any parsing, while an unknown name raises ValueError carrying
// the parser's message behind "type: ".
NumberType TypeOf(const py::handle name) {
  if (!py::isinstance<py::str>(name)) {
    throw py::type_error(std::string("type: expected str, not ") + Py_TYPE(name.ptr())->tp_name);
  }
  try {
    return ParseNumberType(name.cast<std::string>());
  } catch (const std::invalid_argument& error) {
    throw py::value_error(std::string("type: ") + error.what());
  }
}

py::str Name(std::string_view name) { return {name.data(), name.size()}; }

// Malformed UTF-8 becomes U+FFFD instead of raising, so null here means a failure such as lack of
// memory, with the Python error already set. The decoder returns a new reference, which
// reinterpret_steal takes over without adding another.
py::str Text(std::string_view utf8) {
  PyObject* text =
      PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(utf8.size()), "replace");
  if (text == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

// legacy is a business number's alone: None for every other type.
py::object LegacyOf(NumberType type, const NumberCheck& check) {
  if (type != NumberType::BusinessNumber) return py::none();
  return py::bool_(check.legacy);
}

py::object PositionOf(const NumberCheck& check) {
  // The test is for presence, so position 0 comes back as 0 and not None. The cast gives both
  // branches one type.
  return check.position ? py::int_(*check.position) : py::object(py::none());
}

// (valid, reason, position, legacy), the fields of talvenor.NumberCheck.
py::tuple CheckNumberOne(const py::handle type, const py::handle text) {
  const NumberType parsed = TypeOf(type);
  const NumberCheck check = CheckNumber(parsed, TextOfScalar(text, "check_number"));
  return py::make_tuple(check.valid(), Name(ReasonName(check.reason)), PositionOf(check),
                        LegacyOf(parsed, check));
}

// The four fields as four lists, for each item of a list, tuple or object
// array; a missing value (as in check_many) is checked as empty text.
py::tuple CheckNumbers(const py::handle type, const py::handle values,
                       const py::tuple& missing) {
  // Parsed once before the loop, so a bad type raises even when there are no values.
  const NumberType parsed = TypeOf(type);
  // A list is read in place; anything else is first copied into a new list.
  const py::list items = py::isinstance<py::list>(values)
                             ? py::reinterpret_borrow<py::list>(values)
                             : py::list(py::reinterpret_borrow<py::object>(values));
  const std::size_t count = items.size();
  // Sized up front with empty slots, so each pass must fill slot i of all four; entry i then
  // describes items[i].
  py::list valid(count), reason(count), position(count), legacy(count);
  for (std::size_t i = 0; i < count; ++i) {
    const py::handle item = items[i];
    const NumberCheck check =
        CheckNumber(parsed, IsMissing(item.ptr(), missing)
                                ? std::string_view()
                                : TextOfScalar(item, "check_number"));
    valid[i] = py::bool_(check.valid());
    reason[i] = Name(ReasonName(check.reason));
    position[i] = PositionOf(check);
    legacy[i] = LegacyOf(parsed, check);
  }
  return py::make_tuple(valid, reason, position, legacy);
}

py::str NormaliseNumberOne(const py::handle type, const py::handle text) {
  return Text(NormaliseNumber(TypeOf(type), TextOfScalar(text, "normalise_number")));
}

// count and seed as the decimal text the rules' batch arguments read, so
// that their range checks and wording apply.
std::string WholeNumber(std::string_view argument, const py::handle value) {
  // Python's bool is a subclass of int and would pass PyLong_Check, so True has to be turned away
  // first.
  if (PyBool_Check(value.ptr()) || !PyLong_Check(value.ptr())) {
    throw py::type_error(std::string(argument) + ": expected int, not " +
                         Py_TYPE(value.ptr())->tp_name);
  }
  // Python ints have no upper bound: 2**64 arrives as "18446744073709551616" for the parser to
  // judge, not as a failed 64-bit conversion here.
  return py::str(value).cast<std::string>();
}

py::list GenerateUbn(const py::handle count, const py::handle seed, bool legacyOnly) {
  std::uint64_t parsedCount = 0;
  std::uint64_t parsedSeed = 0;
  try {
    // Count is read before seed, so its error is the one raised when both are bad.
    parsedCount = ParseCountArgument(WholeNumber(CountArgument, count));
    parsedSeed = ParseSeedArgument(WholeNumber(SeedArgument, seed));
  } catch (const BatchArgumentError& error) {
    throw py::value_error(error.what());
  }
  BusinessNumberGenerator generator(parsedSeed, legacyOnly);
  std::vector<std::array<char, BusinessNumberLength>> numbers(static_cast<std::size_t>(parsedCount));
  {
    // Other Python threads can run during generation, so nothing in this block may touch a Python
    // object. The lock is taken again at the closing brace, before the list is built.
    py::gil_scoped_release released;
    for (auto& number : numbers) number = generator.Next();
  }
  py::list out(numbers.size());
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    // The arrays hold no terminating null, so the length must be passed.
    out[i] = py::str(numbers[i].data(), numbers[i].size());
  }
  return out;
}

}  // namespace

void AddNumberFunctions(py::module_& m) {
  py::list names;
  for (const NumberType type : AllNumberTypes) names.append(Name(NumberTypeName(type)));
  m.attr("_number_types") = py::tuple(names);
  m.def("_check_number", &CheckNumberOne, py::arg("type"), py::arg("text"));
  m.def("_check_numbers", &CheckNumbers, py::arg("type"), py::arg("values"), py::arg("missing"));
  m.def("_normalise_number", &NormaliseNumberOne, py::arg("type"), py::arg("text"));
  m.def("_generate_ubn", &GenerateUbn, py::arg("count"), py::arg("seed"),
        py::arg("legacy_only"));
}

}  // namespace talvenor::python
