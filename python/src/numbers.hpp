// The other numbers on the same forms (統一編號, e-invoice numbers,
// 自然人憑證, mobile barcodes, donation codes) for Python: checks by type
// name, one text or a column, and seeded 統一編號.
#pragma once

#include <pybind11/pybind11.h>

namespace talvenor::python {

// Adds _number_types, _check_number, _check_numbers, _normalise_number and
// _generate_ubn to the module.
void AddNumberFunctions(pybind11::module_& m);

}  // namespace talvenor::python
