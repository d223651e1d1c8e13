// talvenor.generate: the arguments as Python gives them, read by the rules'
// batch-argument parser, and the rows of the batch as a list of str.
#pragma once

#include "talvenor/batch_rows.hpp"

#include <pybind11/pybind11.h>

#include <cstddef>

#include <cstdint>
#include <optional>

namespace talvenor::python {

// Raises ValueError with the rules' message ("kind: ...") for an argument
// that cannot be used, TypeError for one of the wrong type.
pybind11::list Generate(const pybind11::object& count, const pybind11::object& kind,
                        const pybind11::object& place, const pybind11::object& gender,
                        const pybind11::object& category, const pybind11::object& seed,
                        bool unique, const pybind11::object& invalid);

// The rows of Generate, taken a chunk at a time, for any count: the same
// rows, in the same order, as Generate with the same arguments.
class GenerateStream {
 public:
  GenerateStream(const pybind11::object& count, const pybind11::object& kind,
                 const pybind11::object& place, const pybind11::object& gender,
                 const pybind11::object& category, const pybind11::object& seed, bool unique,
                 const pybind11::object& invalid);
  // The next rows, at most `most`; none once every row has been taken.
  pybind11::list Take(std::size_t most);

 private:
  std::optional<BatchRows> rows_;
};

}  // namespace talvenor::python
