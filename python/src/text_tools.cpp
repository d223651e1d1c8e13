/*
 * Takes a view of a Python object's text, runs a rules function over it and turns the result back
 * into Python objects. TextOfScalar supplies the view, which points into the object, so that
 * object has to outlive the call; Text decodes what comes back. The column functions read their
 * options once, then hand EachText a lambda to run on the items that are text. No state is kept
 * between calls.
 */
#include "text_tools.hpp"

#include "text_of.hpp"

#include "talvenor/bytes.hpp"
#include "talvenor/id_kinds.hpp"
#include "talvenor/id_report.hpp"
#include "talvenor/normalise.hpp"
#include "talvenor/text_scan.hpp"

#include <stdexcept>
#include <string>
#include <vector>

namespace py = pybind11;

namespace talvenor::python {

namespace {

// Decoding with "replace" turns ill-formed UTF-8, which a bytes argument can bring in, into U+FFFD
// instead of raising.
py::str Text(std::string_view utf8) {
  PyObject* text =
      PyUnicode_DecodeUTF8(utf8.data(), static_cast<Py_ssize_t>(utf8.size()), "replace");
  if (text == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

// The size is passed along because a string_view need not end in a null byte.
py::object NameOrNone(bool present, std::string_view name) {
  if (!present) return py::none();
  return py::str(name.data(), name.size());
}

MaskKeep KeepOf(const py::object& keep) {
  try {
    if (py::isinstance<py::str>(keep)) return ParseMaskKeep(keep.cast<std::string>());
    if (py::isinstance<py::tuple>(keep) || py::isinstance<py::list>(keep)) {
      // Python's bool is a subclass of int, so PyLong_Check alone would let (True, 3) through as
      // (1, 3); with the bool checks it ends in the TypeError below.
      const auto pair = py::reinterpret_borrow<py::sequence>(keep);
      if (pair.size() == 2 && PyLong_Check(pair[0].ptr()) && PyLong_Check(pair[1].ptr()) &&
          !PyBool_Check(pair[0].ptr()) && !PyBool_Check(pair[1].ptr())) {
        const MaskKeep parsed{pair[0].cast<int>(), pair[1].cast<int>()};
        CheckMaskKeep(parsed);
        return parsed;
      }
    }
  } catch (const std::invalid_argument& error) {
    throw py::value_error(std::string("keep: ") + error.what());
  } catch (const py::cast_error&) {
    // An int too large for the rules: refused below with the others.
  }
  throw py::type_error("keep: expected \"HEAD,TAIL\" or a pair of ints such as (3, 3)");
}

TextScanOptions ScanOptionsOf(bool all, const py::object& keywords) {
  TextScanOptions options;
  options.all = all;
  // A str is itself iterable: "id" would otherwise be taken as the two keywords "i" and "d".
  if (py::isinstance<py::str>(keywords)) {
    throw py::type_error("keywords: expected an iterable of str, not one str");
  }
  for (const py::handle keyword : keywords) {
    if (!py::isinstance<py::str>(keyword)) {
      throw py::type_error(std::string("keywords: expected str, not ") +
                           Py_TYPE(keyword.ptr())->tp_name);
    }
    options.keywords.push_back(keyword.cast<std::string>());
  }
  return options;
}

template <typename Each>
py::list EachText(py::handle values, const py::tuple& missing, const char* function,
                  bool nonTextMissing, Each&& each) {
  // A list is read in place; any other container is first copied into a new list, so the loop has
  // one kind to index.
  const py::list items = py::isinstance<py::list>(values)
                             ? py::reinterpret_borrow<py::list>(values)
                             : py::list(py::reinterpret_borrow<py::object>(values));
  py::list out(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const py::handle item = items[i];
    // Missing is tested before non-text, so with nonTextMissing the items [nan, 3] give [nan,
    // None]: the NaN keeps its identity, the 3 does not.
    if (IsMissing(item.ptr(), missing)) {
      out[i] = py::reinterpret_borrow<py::object>(item);
    } else if (nonTextMissing && !PyUnicode_Check(item.ptr()) && !PyBytes_Check(item.ptr())) {
      // Neither text nor missing: no text to give, as for a missing value.
      out[i] = py::none();
    } else {
      out[i] = py::object(each(TextOfScalar(item, function)));
    }
  }
  return out;
}

}  // namespace

py::str NormaliseOne(py::handle text) {
  return Text(Normalise(TextOfScalar(text, "normalise")));
}

py::list Scan(py::handle text, bool all, const py::object& keywords) {
  const std::string_view utf8 = TextOfScalar(text, "scan");
  const bool characters = PyUnicode_Check(text.ptr());
  py::list finds;
  // Byte offsets become character offsets counting on from the last find.
  std::size_t byte = 0;
  std::size_t character = 0;
  // Counts the bytes that start a character, going forward only, so offsets must be asked for in
  // rising order: a smaller one would get the count already reached. A ten-byte find at byte 3,
  // after one three-byte character, starts at 1 and ends at 11. The text is walked at most once
  // for all finds together.
  const auto characterAt = [&](std::size_t offset) {
    for (; byte < offset; ++byte) character += !talvenor::IsUtf8Continuation(static_cast<unsigned char>(utf8[byte]));
    return character;
  };
  for (const TextFind& find : FindIDs(utf8, ScanOptionsOf(all, keywords))) {
    // The start has to be computed before the end, since both calls move the same counters.
    const std::size_t start = characters ? characterAt(find.offset) : find.offset;
    const std::size_t end = characters ? characterAt(find.offset + find.length)
                                       : find.offset + find.length;
    const IDCheck& check = find.check;
    const std::string_view confidence = ConfidenceName(find.confidence);
    const std::string_view reason = ReasonName(check.reason);
    // The substr takes byte offsets even for a str, as utf8 is bytes. The kind is tested again
    // inside the argument because arguments are evaluated before NameOrNone runs, and an empty
    // optional must not be dereferenced.
    finds.append(py::make_tuple(
        find.line, find.column, start, end - start,
        Text(utf8.substr(find.offset, find.length)), py::str(find.id),
        NameOrNone(check.kind.has_value(), check.kind ? KindName(*check.kind) : ""),
        check.valid(), py::str(reason.data(), reason.size()),
        py::str(confidence.data(), confidence.size()),
        NameOrNone(!find.keyword.empty(), find.keyword)));
  }
  return finds;
}

namespace {

TextScanOptions MaskOptions(bool validOnly) {
  TextScanOptions options;
  options.maskValidOnly = validOnly;
  return options;
}

}  // namespace

py::str Mask(py::handle text, const py::object& keep, bool validOnly) {
  // Read before the text, so a bad keep is the error raised when both arguments are wrong.
  const MaskKeep parsed = KeepOf(keep);
  return Text(MaskIDsInText(TextOfScalar(text, "mask"), parsed, MaskOptions(validOnly)));
}

py::str MaskId(py::handle text, const py::object& keep) {
  const MaskKeep parsed = KeepOf(keep);
  return Text(MaskID(TextOfScalar(text, "mask_id"), parsed.head, parsed.tail));
}

py::list NormaliseMany(py::handle values, const py::tuple& missing, bool nonTextMissing) {
  return EachText(values, missing, "normalise", nonTextMissing,
                  [](std::string_view utf8) { return Text(Normalise(utf8)); });
}

py::list MaskMany(py::handle values, const py::tuple& missing, const py::object& keep,
                  bool nonTextMissing, bool validOnly) {
  // Parsed ahead of the loop: a bad keep raises even for an empty column or one with only missing
  // values.
  const MaskKeep parsed = KeepOf(keep);
  const TextScanOptions options = MaskOptions(validOnly);
  return EachText(values, missing, "mask", nonTextMissing, [&](std::string_view utf8) {
    return Text(MaskIDsInText(utf8, parsed, options));
  });
}

py::list MaskIdMany(py::handle values, const py::tuple& missing, const py::object& keep,
                    bool nonTextMissing) {
  const MaskKeep parsed = KeepOf(keep);
  return EachText(values, missing, "mask_id", nonTextMissing, [&](std::string_view utf8) {
    return Text(MaskID(utf8, parsed.head, parsed.tail));
  });
}

}  // namespace talvenor::python
