// The region letter table: the letter that opens every identification number,
// its numeric code, and the household-registration place it stands for.
#pragma once

#include "talvenor/id_kinds.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace talvenor {

// Length of an identification number: letter, gender digit, seven serial
// digits, check digit.
inline constexpr int IDLength = 10;

// Code of the first letter of RegionLetters; the others count up from it.
inline constexpr int FirstLetterCode = 10;

// The region letters in code order. Not alphabetical: I and O come last and
// W follows X and Y.
inline constexpr std::string_view RegionLetters = "ABCDEFGHJKLMNPQRSTUVXYWZIO";

inline constexpr int RegionCount = static_cast<int>(RegionLetters.size());

// Household-registration place names (UTF-8), parallel to RegionLetters, with
// a null end marker after the last name.
inline constexpr std::array<const char*, RegionCount + 1> HouseholdPlaces = {
    "台北市", "台中市", "基隆市", "台南市", "高雄市", "台北縣", "宜蘭縣",
    "桃園縣", "新竹縣", "苗栗縣", "台中縣", "南投縣", "彰化縣", "雲林縣",
    "嘉義縣", "台南縣", "高雄縣", "屏東縣", "花蓮縣", "台東縣", "澎湖縣",
    "陽明山管理局", "金門縣", "連江縣", "嘉義市", "新竹市", nullptr,
};

// The two decimal digits of a letter code, as "%02d" writes them.
struct LetterCodeDigits {
  int tens;
  int units;
};

// Letter at place position 0 to RegionCount - 1; throws std::out_of_range
// for any other position.
char LetterAt(int position);

// Position of a letter in RegionLetters; none for anything not in the table,
// lower-case letters included.
std::optional<int> PositionOfLetter(char letter) noexcept;

// FirstLetterCode plus the letter's position; none for a letter not in the
// table.
std::optional<int> LetterCode(char letter) noexcept;

// The tens and units digits of a letter code (10 to 35).
constexpr LetterCodeDigits DigitsOfLetterCode(int code) noexcept {
  return {code / 10, code % 10};
}

// Place name at place position 0 to RegionCount - 1; throws
// std::out_of_range for any other position.
std::string_view PlaceNameAt(int position);

// The place's current official name (UTF-8, official spelling 臺), which
// may differ from the window's list (F 新北市, H 桃園市, L 臺中市, ...);
// throws std::out_of_range for a position outside 0 to RegionCount - 1.
std::string_view CurrentPlaceNameAt(int position);

// Whether numbers of the kind are issued with this letter (L, R and S
// ended 2010-12-25, Y in 1974); false for a position out of range. Old-form
// resident numbers are no longer issued at all; for them the answer is
// whether the letter was in use when they last were (until 2021-01-01),
// which gives the same 22 letters.
bool IsLetterIssuedFor(int position, IDKind kind) noexcept;

// Whether two place names are the same once 台 and 臺 (U+53F0, U+81FA) are
// taken as one.
bool SamePlaceName(std::string_view a, std::string_view b) noexcept;

// Whether `name` names the place at `position`: its name in the window's
// list or its current official name, with 台 and 臺 taken as the same.
// Several positions can match one name (臺中市: B and L).
bool PlaceNameMatches(int position, std::string_view name) noexcept;

// Whether the place's name in the window's list or its current official
// name starts with `start` (台 and 臺 alike); false for an empty start.
bool PlaceNameStartsWith(int position, std::string_view start) noexcept;

// Whether the place's name in the window's list or its current official
// name holds `part` (台 and 臺 alike); false for an empty part.
bool PlaceNameContains(int position, std::string_view part) noexcept;

// The positions a place names for numbers of `kind`, in table order: for
// one letter (a-z count as A-Z) that letter, issued or not; for a name as
// PlaceNameMatches takes it, the letters of the name still issued for the
// kind (臺北市: A, not Y, which names 陽明山管理局's old numbers); empty for
// anything else, and for a name whose letters are all retired. Front ends
// read place arguments with ParsePlaceArgument (batch_arguments.hpp), which
// also takes the start of a name and says why a text names nothing.
std::vector<int> PlacesNamed(std::string_view letterOrName,
                             IDKind kind = IDKind::National);

}  // namespace talvenor
