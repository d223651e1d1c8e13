// talvenor.generate: the arguments as Python gives them, read by the rules'
// batch-argument parser, and the rows of the batch as a list of str.
#pragma once

#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>

namespace talvenor::python {

// Raises ValueError with the rules' message ("kind: ...") for an argument
// that cannot be used, TypeError for one of the wrong type.
pybind11::list Generate(const pybind11::object& count, const pybind11::object& kind,
                        const pybind11::object& place, const pybind11::object& gender,
                        const pybind11::object& category, const pybind11::object& seed,
                        bool unique, const pybind11::object& invalid);

}  // namespace talvenor::python
