// The module's two buffers shared by every export: where JavaScript writes
// the UTF-16 units of a call's text, and the text result of the last call
// that gives one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace talvenor::js {

// Room for `count` units; the address stays valid until a call asks for
// more room.
std::uint16_t* UnitsRoom(std::size_t count);
std::uint16_t* Units();

// The first `count` units of the buffer (or those at `from`) as UTF-8; the
// view stays valid until the next call.
std::string_view TextOfUnits(std::size_t count);
std::string_view TextOfUnits(const std::uint16_t* from, std::size_t count);

std::string& Output();

}  // namespace talvenor::js
