// JavaScript's strings are UTF-16 and may hold lone surrogates; the rules
// take UTF-8. These convert between them at the module's edge, with a
// lone surrogate becoming U+FFFD as TextEncoder makes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace talvenor::js {

// Appends `count` UTF-16 units as UTF-8.
void AppendUtf8(std::string& out, const std::uint16_t* units, std::size_t count);

// Writes well-formed UTF-8 as UTF-16 units to `out`, which has room for
// as many units as the text has characters outside the BMP counted twice.
void WriteUtf16(std::string_view utf8, std::uint16_t* out);

// Whether the UTF-8 text, as UTF-16, is exactly the `count` units.
bool SameText(std::string_view utf8, const std::uint16_t* units, std::size_t count);

// How many UTF-16 units well-formed UTF-8 text makes.
std::size_t Utf16Units(std::string_view utf8);

// The end of the text that starts at byte `at` of well-formed UTF-8 and
// is `units` UTF-16 units long (never past `size`).
std::size_t Utf8AfterUnits(const char* utf8, std::size_t size, std::size_t at,
                           std::size_t units);

}  // namespace talvenor::js
