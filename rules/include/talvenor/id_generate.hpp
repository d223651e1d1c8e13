// Generation of random valid identification numbers.
#pragma once

#include <cstdint>
#include <string>

namespace talvenor {

enum class Gender { Male, Female };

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

}  // namespace talvenor
