// JavaScript's strings are UTF-16 and may hold lone surrogates; the rules
// take UTF-8. These convert between them at the module's edge, with a
// lone surrogate becoming U+FFFD as TextEncoder makes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace talvenor::js {

// Writes `count` UTF-16 units as UTF-8 to `out`, which has room for three
// bytes a unit; returns the bytes written.
std::size_t WriteUtf8(const std::uint16_t* units, std::size_t count, char* out);

// Writes well-formed UTF-8 as UTF-16 units to `out`, which has room for
// as many units as the text has characters outside the BMP counted twice.
void WriteUtf16(std::string_view utf8, std::uint16_t* out);

// Whether the UTF-8 text, as UTF-16, is exactly the `count` units.
bool SameText(std::string_view utf8, const std::uint16_t* units, std::size_t count);

// How many UTF-16 units well-formed UTF-8 text makes.
std::size_t Utf16Units(std::string_view utf8);

}  // namespace talvenor::js
