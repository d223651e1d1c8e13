// talvenor_generate's arguments in SQL terms (names, letters, place names)
// read into the rules' batch options. Each reader throws
// std::invalid_argument with a message that names the bad argument.
#pragma once

#include <talvenor/id_kinds.hpp>

#include <string_view>
#include <vector>

namespace talvenor::sqlite {

// "national", "resident" or "resident-old".
IDKind KindArgument(std::string_view name);

// "male" or "female".
Gender GenderArgument(std::string_view name);

// A region letter A-Z (a-z alike), or a place name as the window lists it
// or by its current official name (台 and 臺 alike). One name can stand for
// several letters (臺中市: B and L); all of them are returned, in table
// order, as place positions.
std::vector<int> PlaceArgument(std::string_view place);

}  // namespace talvenor::sqlite
