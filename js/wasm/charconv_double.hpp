// Debian's libc++ 14 for wasm32-wasi has std::from_chars for integers
// only. The rules read a share with the floating-point overload, so the
// WebAssembly build of the rules includes this first (-include): the
// overload they use, declared where <charconv> would declare it.
#pragma once

#include <charconv>
#include <system_error>

namespace std {

from_chars_result from_chars(const char* first, const char* last, double& value,
                             chars_format format);

}  // namespace std
