// talvenor._talvenor: the rules for Python. Every meaning comes from the
// rules library; this file only turns Python objects into text and results
// into Python objects. The package (talvenor/__init__.py) builds the public
// functions on top of it.
#include "generate.hpp"
#include "column_arrays.hpp"
#include "numbers.hpp"
#include "result_columns.hpp"
#include "text_of.hpp"
#include "text_tools.hpp"

#include "talvenor/id_check.hpp"
#include "talvenor/id_kinds.hpp"
#include "talvenor/id_report.hpp"
#include "talvenor/internal/check_tables.hpp"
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
    for (const IDNote note : AllNotes) {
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
  return ResultAt(InlineCheckResultIndex(TextOfScalar(value, "is_valid"))).valid();
}

// A field of the report as a column of the bulk check: for each of
// PossibleResults(), the index of the result's value among the field's
// values (see ResultValues), or -1 for none.
struct FieldCodes {
  std::string_view name;
  std::vector<char> codes;
};

// Every field but id, in the report's order; filled once, by ResultValues.
std::vector<FieldCodes> resultFieldCodes;

// Each field of the report but id, by name: the values it takes over
// PossibleResults(), sorted (False before True, positions 0 up, names in
// order), so that a bulk check hands Python one byte per field and text
// and Python turns each byte into a value by a look-up in a short list.
// Fills resultFieldCodes with the matching codes. The values are what
// Check's attributes answer, made without a Python attribute look-up for
// each.
py::dict ResultValues() {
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
  std::vector<Check> results;
  for (const IDCheck& result : PossibleResults()) results.emplace_back(py::none(), result);
  const py::object sorted = py::module_::import("builtins").attr("sorted");
  py::dict values;
  resultFieldCodes.clear();
  for (const std::string_view name : ReportFieldNames) {
    if (name == "line" || name == "input" || name == "id") continue;
    const auto getter = std::find_if(std::begin(getters), std::end(getters),
                                     [&](const auto& entry) { return entry.first == name; });
    if (getter == std::end(getters)) {
      throw std::logic_error("_result_values: no getter for " + std::string(name));
    }
    std::vector<py::object> each;
    py::set distinct;
    for (const Check& result : results) {
      each.push_back(getter->second(result));
      if (!each.back().is_none()) distinct.add(each.back());
    }
    const py::list fieldValues = sorted(distinct);
    if (fieldValues.size() > 127) {
      throw std::logic_error("_result_values: too many values for a byte: " +
                             std::string(name));
    }
    py::dict codeOf;
    for (std::size_t code = 0; code < fieldValues.size(); ++code) {
      codeOf[fieldValues[code]] = py::int_(code);
    }
    FieldCodes field{name, std::vector<char>(results.size())};
    for (std::size_t at = 0; at < each.size(); ++at) {
      field.codes[at] =
          each[at].is_none() ? char{-1} : static_cast<char>(codeOf[each[at]].cast<int>());
    }
    resultFieldCodes.push_back(std::move(field));
    values[py::str(name.data(), name.size())] = fieldValues;
  }
  return values;
}

// The columns of the fields named in `fields` (of those ResultValues
// gives), for the result of each text of `values`: one byte a field and
// text, each field's bytes in a row of their own (all texts' first field,
// then all texts' second, ...); new bytes, or with `array` an int8 NumPy
// array of one row per field. And, when `ids` is "list" or "array" (a
// NumPy object array), the texts as checked (see BulkReader::Read), else
// None. The texts are read a block at a time; each block is checked, and
// its bytes written, with the GIL released. `plain`: the bytes written as
// ResultColumns::WritePlain does, for tests to hold the fast way to.
py::tuple CheckRows(py::handle values, const py::tuple& missing, const py::tuple& fields,
                    std::string_view ids, bool array, bool plain, py::handle nonText,
                    const py::dict& recode) {
  const std::size_t width = fields.size();
  const std::size_t resultCount = PossibleResults().size();
  std::string table(width * resultCount, '\0');
  for (std::size_t column = 0; column < width; ++column) {
    const std::string name = py::str(fields[column]).cast<std::string>();
    const auto field = std::find_if(resultFieldCodes.begin(), resultFieldCodes.end(),
                                    [&](const FieldCodes& one) { return one.name == name; });
    if (field == resultFieldCodes.end()) {
      throw py::value_error("_check_rows: no field named \"" + name + "\"");
    }
    // A field's codes in another order: recode[name][code] for each code,
    // the last entry for -1; applied to the table, not to each row.
    std::vector<int> recoded;
    if (recode.contains(name)) recoded = recode[py::str(name)].cast<std::vector<int>>();
    for (std::size_t result = 0; result < resultCount; ++result) {
      const int code = field->codes[result];
      int written = code;
      if (!recoded.empty()) {
        const std::size_t at = code < 0 ? recoded.size() - 1 : static_cast<std::size_t>(code);
        if (at >= recoded.size()) throw py::value_error("_check_rows: recode is too short");
        written = recoded[at];
      }
      table[result * width + column] = static_cast<char>(written);
    }
  }
  std::optional<ResultColumns> columns;
  try {
    columns.emplace(table, width);
  } catch (const std::invalid_argument& error) {
    throw py::value_error(std::string("_check_rows: ") + error.what());
  }
  if (!nonText.is_none() && !PyList_CheckExact(nonText.ptr())) {
    throw py::type_error("_check_rows: non_text must be a list or None");
  }
  BulkReader reader(values, missing, "check_many", nonText);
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
  std::vector<ResultIndex> results(texts.size());
  for (std::size_t begin = 0; begin < count; begin += block) {
    const std::size_t size = std::min(block, count - begin);
    reader.Read(begin, size, texts.data(), idSlots);
    py::gil_scoped_release released;
    ResultsOf(texts.data(), size, results.data());
    if (plain) {
      columns->WritePlain(results.data(), size, target + begin, count);
    } else {
      columns->Write(results.data(), size, target + begin, count);
    }
  }
  return py::make_tuple(rows, idColumn);
}

// The place table in code order: (letter, code, place, current_place,
// kinds issued with the letter today).
py::list Places() {
  py::list places;
  for (const Place& place : PlaceTable) {
    py::list issued;
    for (const IDKind kind : place.kindsIssued()) {
      const std::string_view name = KindName(kind);
      issued.append(py::str(name.data(), name.size()));
    }
    places.append(py::make_tuple(py::str(&place.letter, 1), *LetterCode(place.letter),
                                 py::str(place.listName.data(), place.listName.size()),
                                 py::str(place.currentName.data(), place.currentName.size()),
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
  m.attr("_result_values") = tp::ResultValues();
  m.def("_check_rows", &tp::CheckRows, py::arg("values"), py::arg("missing"),
        py::arg("fields"), py::arg("ids") = "", py::arg("array") = false,
        py::arg("plain") = false, py::arg("non_text") = py::none(),
        py::arg("recode") = py::dict());
  m.def("_places", &tp::Places);
  m.def("normalise", &tp::NormaliseOne, py::arg("text"));
  m.def("_scan", &tp::Scan, py::arg("text"), py::arg("all"), py::arg("keywords"));
  m.def("mask", &tp::Mask, py::arg("text"), py::arg("keep"), py::arg("valid_only") = false);
  m.def("mask_id", &tp::MaskId, py::arg("text"), py::arg("keep"));
  m.def("_normalise_many", &tp::NormaliseMany, py::arg("values"), py::arg("missing"),
        py::arg("non_text_missing") = false);
  m.def("_mask_many", &tp::MaskMany, py::arg("values"), py::arg("missing"), py::arg("keep"),
        py::arg("non_text_missing") = false, py::arg("valid_only") = false);
  m.def("_mask_id_many", &tp::MaskIdMany, py::arg("values"), py::arg("missing"), py::arg("keep"),
        py::arg("non_text_missing") = false);
  tp::AddNumberFunctions(m);
  m.def("_generate", &tp::Generate, py::arg("count"), py::arg("kind"), py::arg("place"),
        py::arg("gender"), py::arg("category"), py::arg("seed"), py::arg("unique"),
        py::arg("invalid"));
  py::class_<tp::GenerateStream>(m, "_GenerateStream")
      .def(py::init<const py::object&, const py::object&, const py::object&, const py::object&,
                    const py::object&, const py::object&, bool, const py::object&>(),
           py::arg("count"), py::arg("kind"), py::arg("place"), py::arg("gender"),
           py::arg("category"), py::arg("seed"), py::arg("unique"), py::arg("invalid"))
      .def("take", &tp::GenerateStream::Take, py::arg("most"));
  py::list reasons;
  for (const talvenor::IDReason reason : talvenor::AllReasons) {
    const std::string_view name = talvenor::ReasonName(reason);
    reasons.append(py::str(name.data(), name.size()));
  }
  // The reasons in the rules' order.
  m.attr("_reason_names") = py::tuple(reasons);
  py::list fields;
  for (const std::string_view name : talvenor::ReportFieldNames) {
    if (name != "line" && name != "input") fields.append(py::str(name.data(), name.size()));
  }
  m.attr("_report_fields") = py::tuple(fields);
}
