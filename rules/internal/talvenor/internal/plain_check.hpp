// CheckID written as the rules read, one step at a time, with the check
// digit from CheckDigit. Slow and meant to be obvious: the tests and fuzz
// targets hold the fast check (check_tables.hpp) to it. Not installed.
#pragma once

#include "talvenor/id_check.hpp"

#include <string_view>

namespace talvenor {

IDCheck PlainCheckID(std::string_view utf8);

}  // namespace talvenor
