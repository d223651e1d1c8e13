/*
 * Turns Python's arguments into a batch request and the batch's rows into lists of str. RequestOf
 * writes each value as text into BatchArguments, which makes the BatchRequest that a BatchRows
 * then draws from. Rows are first copied into fixed-size records with the GIL released, and become
 * Python strings once it is held again. Generate does this for the whole batch in one call, while
 * GenerateStream keeps its BatchRows between calls and takes a chunk each time.
 */
#include "generate.hpp"

#include "talvenor/batch_arguments.hpp"
#include "talvenor/batch_rows.hpp"
#include "talvenor/id_kinds.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace py = pybind11;

namespace talvenor::python {

namespace {

[[noreturn]] void WrongType(std::string_view argument, const char* wanted,
                            const py::handle value) {
  throw py::type_error(std::string(argument) + ": expected " + wanted + ", not " +
                       Py_TYPE(value.ptr())->tp_name);
}

std::string TextArgument(std::string_view argument, const py::handle value) {
  if (!py::isinstance<py::str>(value)) WrongType(argument, "str", value);
  return value.cast<std::string>();
}

// A whole number as the decimal text the rules read (so that their range
// checks and wording apply); bool is refused, as it is no count.
std::string NumberArgument(std::string_view argument, const py::handle value) {
  // Python's bool is a subclass of int, so PyLong_Check alone would let True through as a number.
  if (PyBool_Check(value.ptr()) || !PyLong_Check(value.ptr())) WrongType(argument, "int", value);
  return py::str(value).cast<std::string>();
}

// The request as BatchArguments reads it from the same named text options
// every front end gives: Python's values become that text first, so that
// the rules' range checks and wording apply.
BatchRequest RequestOf(const py::object& count, const py::object& kind,
                       const py::object& place, const py::object& gender,
                       const py::object& category, const py::object& seed, bool unique,
                       const py::object& invalid) {
  BatchArguments arguments;
  arguments.Set(CountArgument, NumberArgument(CountArgument, count));
  arguments.Set(KindArgument, TextArgument(KindArgument, kind));
  // str is tested before iterable because a str is itself iterable and would be taken as one place
  // per character.
  if (py::isinstance<py::str>(place)) {
    arguments.Set(PlaceArgument, place.cast<std::string>());
  } else if (py::isinstance<py::iterable>(place)) {
    // Several places.
    for (const py::handle one : place) {
      // Set is called once for each place, in the order given; an empty iterable sets nothing,
      // just as None does.
      arguments.Set(PlaceArgument, TextArgument(PlaceArgument, one));
    }
  } else if (!place.is_none()) {
    WrongType(PlaceArgument, "str or an iterable of str", place);
  }
  if (!gender.is_none()) arguments.Set(GenderArgument, TextArgument(GenderArgument, gender));
  if (!category.is_none()) {
    arguments.Set(CategoryArgument, TextArgument(CategoryArgument, category));
  }
  arguments.Set(SeedArgument, NumberArgument(SeedArgument, seed));
  arguments.Set(UniqueArgument, unique ? "true" : "false");
  if (py::isinstance<py::str>(invalid)) {
    // A share as the text the command line takes ("10%", "0.1").
    arguments.Set(InvalidArgument, invalid.cast<std::string>());
  } else if ((PyFloat_Check(invalid.ptr()) || PyLong_Check(invalid.ptr())) &&
             !PyBool_Check(invalid.ptr())) {
    // A share as a number (0.1), in the shortest text that reads back as it.
    arguments.Set(InvalidArgument, py::repr(py::float_(invalid)).cast<std::string>());
  } else if (!invalid.is_none()) {
    // True and False end here as well: they pass PyLong_Check, but the branch above refuses them.
    WrongType(InvalidArgument, "float or str", invalid);
  }
  return arguments.Request();
}

}  // namespace

py::list Generate(const py::object& count, const py::object& kind, const py::object& place,
                  const py::object& gender, const py::object& category,
                  const py::object& seed, bool unique, const py::object& invalid) {
  try {
    const BatchRequest request =
        RequestOf(count, kind, place, gender, category, seed, unique, invalid);
    BatchRows rows(request);
    // Every row is at most one character longer than a number.
    struct Text {
      std::array<char, IDLength + 1> bytes;
      std::uint8_t size;
    };
    std::vector<Text> texts(static_cast<std::size_t>(request.count));
    {
      // No Python object may be touched in this block. If something throws, the GIL is taken back
      // as the block is left, before the catch below makes its Python error.
      py::gil_scoped_release released;
      for (Text& text : texts) {
        // Next is called exactly request.count times, and the dereference needs a row from each
        // call.
        const BatchRow row = *rows.Next();
        text.size = static_cast<std::uint8_t>(row.text.copy(text.bytes.data(), text.bytes.size()));
      }
    }
    py::list numbers(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
      numbers[i] = py::str(texts[i].bytes.data(), texts[i].size);
    }
    return numbers;
  } catch (const BatchArgumentError& error) {
    throw py::value_error(error.what());
  }
}

GenerateStream::GenerateStream(const py::object& count, const py::object& kind,
                               const py::object& place, const py::object& gender,
                               const py::object& category, const py::object& seed, bool unique,
                               const py::object& invalid) {
  try {
    // If this throws, no stream comes into being, so Take can use rows_ without testing it.
    rows_.emplace(RequestOf(count, kind, place, gender, category, seed, unique, invalid));
  } catch (const BatchArgumentError& error) {
    throw py::value_error(error.what());
  }
}

py::list GenerateStream::Take(std::size_t most) {
  const std::uint64_t left = rows_->count() - rows_->given();
  // The smaller is chosen in 64 bits before narrowing to size_t. With 10 rows, 8 given and most =
  // 4, left is 2 and so is the size; the call after that gets an empty list.
  const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(left, most));
  struct Text {
    std::array<char, IDLength + 1> bytes;
    std::uint8_t size;
  };
  std::vector<Text> texts(size);
  {
    py::gil_scoped_release released;
    for (Text& text : texts) {
      const BatchRow row = *rows_->Next();
      // The characters are copied out because the str objects can only be made once the GIL is
      // back; copy writes no more than the array holds.
      text.size = static_cast<std::uint8_t>(row.text.copy(text.bytes.data(), text.bytes.size()));
    }
  }
  py::list numbers(size);
  for (std::size_t i = 0; i < size; ++i) numbers[i] = py::str(texts[i].bytes.data(), texts[i].size);
  return numbers;
}

}  // namespace talvenor::python
