// Generation of random valid identification numbers.
#pragma once

#include "talvenor/id_kinds.hpp"
#include "talvenor/places.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace talvenor {

// Serials are drawn from 0 to LargestDrawnSerial inclusive; 9999999 is
// never drawn.
inline constexpr int LargestDrawnSerial = 9'999'998;

// The number for a place position (0-25), a gender ("1" male, "2" female)
// and a seven-digit serial (0 to 9999999), ending in its check digit.
// Throws std::out_of_range for a place or serial outside those ranges.
std::string ComposeID(int placePosition, Gender gender, int serial);

// The serial that a generator seeded with `seed` draws first: uniform over
// 0 to LargestDrawnSerial.
int DrawSerial(std::uint64_t seed);

// A random valid number for the place and gender. The generator is reseeded
// from the clock, to the millisecond, on every call, so two calls within the
// same millisecond give the same number. Throws std::out_of_range for a place
// position outside 0-25.
std::string GenerateRandomID(int placePosition, Gender gender);

// --- Numbers of every kind ---------------------------------------------

// The ten characters of a number of any kind: the letter at `placePosition`,
// the `second` character ('1', '2', '8', '9' or 'A'-'D'), the seven digits of
// `body` (0 to 9,999,999, zero-padded: characters 3 to 9) and the check
// digit. Throws std::out_of_range or std::invalid_argument for values
// outside those.
std::array<char, IDLength> ComposeNumber(int placePosition, char second,
                                         std::uint32_t body);

}  // namespace talvenor
