// talvenor._talvenor: the rules for Python. Every meaning comes from the
// rules library; this file only turns Python objects into text and results
// into Python objects. The package (talvenor/__init__.py) builds the public
// functions on top of it.
#include "generate.hpp"
#include "column_arrays.hpp"
#include "shape_columns.hpp"
#include "text_of.hpp"
#include "text_tools.hpp"

#include "talvenor/id_check.hpp"
#include "talvenor/id_kinds.hpp"
#include "talvenor/id_report.hpp"
#include "talvenor/places.hpp"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace py = pybind11;

namespace talvenor::python {

namespace {

py::object NameOrNone(bool present, std::string_view name) {
  if (!present) return py::none();
  return py::str(name.data(), name.size());
}

// One check's result, as Python sees it: read-only attributes named after
// the report's fields.
class Check {
 public:
  Check(py::object id, const IDCheck& check) : id_(std::move(id)), check_(check) {}

  const py::object& id() const { return id_; }
  bool valid() const { return check_.valid(); }
  py::str reason() const {
    const std::string_view name = ReasonName(check_.reason);
    return {name.data(), name.size()};
  }
  py::object position() const {
    return check_.position ? py::int_(*check_.position) : py::object(py::none());
  }
  py::object kind() const {
    return NameOrNone(check_.kind.has_value(), check_.kind ? KindName(*check_.kind) : "");
  }
  py::object gender() const {
    return NameOrNone(check_.gender.has_value(),
                      check_.gender ? GenderName(*check_.gender) : "");
  }
  py::object letter() const {
    const char letter = check_.letter();
    return NameOrNone(check_.place.has_value(), std::string_view(&letter, 1));
  }
  py::object place() const {
    return NameOrNone(check_.place.has_value(),
                      check_.place ? PlaceNameAt(*check_.place) : "");
  }
  py::object currentPlace() const {
    return NameOrNone(check_.place.has_value(),
                      check_.place ? CurrentPlaceNameAt(*check_.place) : "");
  }
  py::object category() const {
    return NameOrNone(check_.category.has_value(),
                      check_.category ? CategoryName(*check_.category) : "");
  }
  py::tuple notes() const {
    py::list names;
    for (const IDNote note : {NoteRetiredLetter, NoteVoidFrom2031}) {
      if (check_.has(note)) {
        const std::string_view name = NoteName(note);
        names.append(py::str(name.data(), name.size()));
      }
    }
    return py::tuple(names);
  }

  // The report's fields after "line" and "input", in the report's order.
  py::dict AsDict() const {
    const py::object self = py::cast(this, py::return_value_policy::reference);
    py::dict fields;
    for (const std::string_view name : ReportFieldNames) {
      if (name == "line" || name == "input") continue;
      const py::str key(name.data(), name.size());
      py::object value = self.attr(key);
      if (name == "notes") value = py::list(value);
      fields[key] = value;
    }
    return fields;
  }

  bool operator==(const Check& other) const {
    return id_.equal(other.id_) && check_.reason == other.check_.reason &&
           check_.position == other.check_.position && check_.kind == other.check_.kind &&
           check_.gender == other.check_.gender && check_.place == other.check_.place &&
           check_.category == other.check_.category && check_.notes == other.check_.notes;
  }

 private:
  py::object id_;
  IDCheck check_;
};

Check CheckOne(py::handle value) {
  const std::string_view text = TextOfScalar(value, "check");
  py::object id = PyUnicode_Check(value.ptr()) && !HasLowerAscii(text)
                      ? py::reinterpret_borrow<py::object>(value)
                      : UpperCasedText(text);
  return Check(std::move(id), CheckID(text));
}

bool IsValid(py::handle value) {
  return ShapeResult(CheckIDShape(TextOfScalar(value, "is_valid"))).valid();
}

// Every result a check can give, by shape (see CheckIDShape): the package
// turns them into per-column tables once, and a bulk check's shapes into
// columns by look-up.
std::vector<Check> ShapeResults() {
  std::vector<Check> results;
  results.reserve(IDShapeCount);
  for (std::size_t shape = 0; shape < IDShapeCount; ++shape) {
    results.emplace_back(py::none(), ShapeResult(static_cast<IDShape>(shape)));
  }
  return results;
}

// Each field of the report but id, by name, for every result shape in
// order: what ShapeResults' objects would answer attribute by attribute,
// made without a Python attribute look-up for each.
py::dict ShapeFields() {
  using Getter = py::object (*)(const Check&);
  const std::pair<std::string_view, Getter> getters[] = {
      {"valid", [](const Check& c) -> py::object { return py::bool_(c.valid()); }},
      {"reason", [](const Check& c) -> py::object { return c.reason(); }},
      {"position", [](const Check& c) { return c.position(); }},
      {"kind", [](const Check& c) { return c.kind(); }},
      {"gender", [](const Check& c) { return c.gender(); }},
      {"letter", [](const Check& c) { return c.letter(); }},
      {"place", [](const Check& c) { return c.place(); }},
      {"current_place", [](const Check& c) { return c.currentPlace(); }},
      {"category", [](const Check& c) { return c.category(); }},
      {"notes", [](const Check& c) -> py::object { return c.notes(); }},
  };
  const std::vector<Check> results = ShapeResults();
  py::dict fields;
  for (const std::string_view name : ReportFieldNames) {
    if (name == "line" || name == "input" || name == "id") continue;
    const auto getter = std::find_if(std::begin(getters), std::end(getters),
                                     [&](const auto& entry) { return entry.first == name; });
    if (getter == std::end(getters)) {
      throw std::logic_error("_shape_fields: no getter for " + std::string(name));
    }
    py::list column(results.size());
    for (std::size_t shape = 0; shape < results.size(); ++shape) {
      column[shape] = getter->second(results[shape]);
    }
    fields[py::str(name.data(), name.size())] = column;
  }
  return fields;
}

// The bulk check. `table` holds `width` bytes for each result shape (a
// row of IDShapeCount rows); the answer is those bytes for every text of
// `values`, column by column (all texts' first byte, then all texts'
// second, ...): new bytes, or with `array` an int8 NumPy array of `width`
// rows; and, when `ids` is "list" or "array" (a NumPy object array), the
// texts as checked (see BulkReader::Read), else None. The arrays' memory
// has huge pages, so that filling them costs few page faults.
// The texts are read a block at a time; each block is checked, and its
// bytes written, with the GIL released. `plain`: the bytes written as
// ShapeColumns::WritePlain does, for tests to hold the fast way to.
py::tuple CheckRows(py::handle values, const py::tuple& missing, const py::bytes& table,
                    std::size_t width, std::string_view ids, bool array, bool plain) {
  std::optional<ShapeColumns> columns;
  try {
    columns.emplace(std::string_view(table), width);
  } catch (const std::invalid_argument& error) {
    throw py::value_error(std::string("_check_rows: ") + error.what());
  }
  BulkReader reader(values, missing, "check_many");
  const std::size_t count = reader.size();
  py::object idColumn = py::none();
  PyObject** idSlots = nullptr;
  if (ids == "list") {
    idColumn = py::reinterpret_steal<py::object>(PyList_New(static_cast<Py_ssize_t>(count)));
    if (!idColumn) throw py::error_already_set();
    idSlots = PySequence_Fast_ITEMS(idColumn.ptr());
  } else if (ids == "array") {
    ObjectArray objects = NewObjectArray(count);
    idColumn = std::move(objects.array);
    idSlots = objects.slots;
  } else if (!ids.empty()) {
    throw py::value_error("_check_rows: ids must be \"\", \"list\" or \"array\"");
  }
  py::object rows;
  char* target = nullptr;
  if (array) {
    ByteColumns bytes = NewByteColumns(width, count);
    rows = std::move(bytes.array);
    target = bytes.bytes;
  } else {
    rows = py::reinterpret_steal<py::bytes>(
        PyBytes_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(count * width)));
    if (!rows) throw py::error_already_set();
    target = PyBytes_AS_STRING(rows.ptr());
  }
  // A block's texts stay in the processor's cache between the read and
  // the check.
  constexpr std::size_t block = 16384;
  std::vector<BulkText> texts(std::min(block, count));
  std::vector<IDShape> shapes(texts.size());
  for (std::size_t begin = 0; begin < count; begin += block) {
    const std::size_t size = std::min(block, count - begin);
    reader.Read(begin, size, texts.data(), idSlots);
    py::gil_scoped_release released;
    ShapesOf(texts.data(), size, shapes.data());
    if (plain) {
      columns->WritePlain(shapes.data(), size, target + begin, count);
    } else {
      columns->Write(shapes.data(), size, target + begin, count);
    }
  }
  return py::make_tuple(rows, idColumn);
}

// The region letters in code order: (letter, code, place, current_place,
// kinds issued with the letter today).
py::list Places() {
  py::list places;
  for (int position = 0; position < RegionCount; ++position) {
    const char letter = LetterAt(position);
    py::list issued;
    for (const IDKind kind : AllKinds) {
      if (IsLetterIssuedFor(position, kind)) {
        const std::string_view name = KindName(kind);
        issued.append(py::str(name.data(), name.size()));
      }
    }
    const std::string_view place = PlaceNameAt(position);
    const std::string_view current = CurrentPlaceNameAt(position);
    places.append(py::make_tuple(py::str(&letter, 1), *LetterCode(letter),
                                 py::str(place.data(), place.size()),
                                 py::str(current.data(), current.size()),
                                 py::tuple(issued)));
  }
  return places;
}

}  // namespace

}  // namespace talvenor::python

PYBIND11_MODULE(_talvenor, m) {
  using talvenor::python::Check;
  namespace tp = talvenor::python;
  m.doc() = "The compiled core of talvenor; use the talvenor package instead.";
  m.attr("__version__") = TALVENOR_VERSION;

  py::class_<Check>(m, "Check", R"(The result of checking one text as an identification number.

Read-only; the attributes are the fields of ``talvenor-cli verify``'s
report, with None where the report has null.

id             the text as checked: a-z upper-cased, nothing else changed
valid          True when the text is a valid number of any kind
reason         "ok", "empty", "wrong-length", "bad-letter", "bad-form",
               "impossible-second" or "bad-checksum"
position       zero-based position of the offending character, or None
kind           "national", "resident" or "resident-old", or None
gender         "male" or "female", or None
letter         the region letter, or None
place          the household-registration place the letter stands for
current_place  that place's current official name
category       a new-form resident number's holder category, or None
notes          a tuple of notes that do not make the number invalid
)")
      .def_property_readonly("id", &Check::id)
      .def_property_readonly("valid", &Check::valid)
      .def_property_readonly("reason", &Check::reason)
      .def_property_readonly("position", &Check::position)
      .def_property_readonly("kind", &Check::kind)
      .def_property_readonly("gender", &Check::gender)
      .def_property_readonly("letter", &Check::letter)
      .def_property_readonly("place", &Check::place)
      .def_property_readonly("current_place", &Check::currentPlace)
      .def_property_readonly("category", &Check::category)
      .def_property_readonly("notes", &Check::notes)
      .def("as_dict", &Check::AsDict,
           "The report of ``talvenor-cli verify --format jsonl`` as a dict,\n"
           "without \"line\" and \"input\"; notes as a list.")
      .def("__eq__", [](const Check& self, py::object other) -> py::object {
        if (!py::isinstance<Check>(other)) return py::reinterpret_borrow<py::object>(Py_NotImplemented);
        return py::bool_(self == other.cast<const Check&>());
      })
      .def("__hash__", [](const Check& self) { return py::hash(py::repr(self.AsDict())); })
      .def("__bool__", &Check::valid)
      .def("__repr__", [](const Check& self) {
        std::string text = "Check(";
        bool first = true;
        for (const auto item : self.AsDict()) {
          if (!first) text += ", ";
          first = false;
          text += py::str(item.first).cast<std::string>() + "=" +
                  py::repr(item.second).cast<std::string>();
        }
        return text + ")";
      });

  m.def("check", &tp::CheckOne, py::arg("text"));
  m.def("is_valid", &tp::IsValid, py::arg("text"));
  m.def("_shape_fields", &tp::ShapeFields);
  m.def("_check_rows", &tp::CheckRows, py::arg("values"), py::arg("missing"),
        py::arg("table"), py::arg("width"), py::arg("ids") = "",
        py::arg("array") = false, py::arg("plain") = false);
  m.attr("_shape_count") = talvenor::IDShapeCount;
  m.def("_places", &tp::Places);
  m.def("normalise", &tp::NormaliseOne, py::arg("text"));
  m.def("_scan", &tp::Scan, py::arg("text"), py::arg("all"), py::arg("keywords"));
  m.def("mask", &tp::Mask, py::arg("text"), py::arg("keep"));
  m.def("_normalise_many", &tp::NormaliseMany, py::arg("values"), py::arg("missing"));
  m.def("_mask_many", &tp::MaskMany, py::arg("values"), py::arg("missing"), py::arg("keep"));
  m.def("_generate", &tp::Generate, py::arg("count"), py::arg("kind"), py::arg("place"),
        py::arg("gender"), py::arg("category"), py::arg("seed"), py::arg("unique"),
        py::arg("invalid"));
  py::list fields;
  for (const std::string_view name : talvenor::ReportFieldNames) {
    if (name != "line" && name != "input") fields.append(py::str(name.data(), name.size()));
  }
  m.attr("_report_fields") = py::tuple(fields);
}
