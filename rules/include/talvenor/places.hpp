// The household-registration places whose letters open every number: one
// table, in letter-code order, and the look-ups every front end reads it by.
#pragma once

#include "talvenor/id_kinds.hpp"

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace talvenor {

// One row of the place table.
struct Place {
  char letter;
  // The name as the window lists it, from when the letters were set (台).
  std::string_view listName;
  // The official name today (臺). The letters of places merged into others
  // name the place they joined: L (臺中縣) and B are both 臺中市.
  std::string_view currentName;
  // When the letter stopped being given to new numbers of every kind;
  // empty while it is still given.
  std::string_view retiredSince;

  constexpr bool retired() const noexcept { return !retiredSince.empty(); }
  // The kinds of number given with the letter today: every kind, or none
  // for a retired letter. Old-form resident numbers are no longer given at
  // all; for them this is whether the letter was in use when they last
  // were (until 2021-01-01), which gives the same letters.
  constexpr std::span<const IDKind> kindsIssued() const noexcept {
    return retired() ? std::span<const IDKind>() : std::span<const IDKind>(AllKinds);
  }
};

// The table, in letter-code order: the letter at position p has code
// FirstLetterCode + p. Not alphabetical: I and O come last and W follows X
// and Y. L, R and S ended when their counties merged into cities, Y when
// 陽明山管理局 was folded into 臺北市.
inline constexpr std::array<Place, 26> PlaceTable = {{
    {'A', "台北市", "臺北市", ""},
    {'B', "台中市", "臺中市", ""},
    {'C', "基隆市", "基隆市", ""},
    {'D', "台南市", "臺南市", ""},
    {'E', "高雄市", "高雄市", ""},
    {'F', "台北縣", "新北市", ""},
    {'G', "宜蘭縣", "宜蘭縣", ""},
    {'H', "桃園縣", "桃園市", ""},
    {'J', "新竹縣", "新竹縣", ""},
    {'K', "苗栗縣", "苗栗縣", ""},
    {'L', "台中縣", "臺中市", "2010-12-25"},
    {'M', "南投縣", "南投縣", ""},
    {'N', "彰化縣", "彰化縣", ""},
    {'P', "雲林縣", "雲林縣", ""},
    {'Q', "嘉義縣", "嘉義縣", ""},
    {'R', "台南縣", "臺南市", "2010-12-25"},
    {'S', "高雄縣", "高雄市", "2010-12-25"},
    {'T', "屏東縣", "屏東縣", ""},
    {'U', "花蓮縣", "花蓮縣", ""},
    {'V', "台東縣", "臺東縣", ""},
    {'X', "澎湖縣", "澎湖縣", ""},
    {'Y', "陽明山管理局", "臺北市", "1974"},
    {'W', "金門縣", "金門縣", ""},
    {'Z', "連江縣", "連江縣", ""},
    {'I', "嘉義市", "嘉義市", ""},
    {'O', "新竹市", "新竹市", ""},
}};

inline constexpr int RegionCount = static_cast<int>(PlaceTable.size());

// Code of the first letter in the table; the others count up from it.
inline constexpr int FirstLetterCode = 10;

// The storage behind RegionLetters, gathered from the table at compile time
// so that the letters are written once.
namespace detail {
inline constexpr std::array<char, PlaceTable.size()> LettersInCodeOrder = [] {
  std::array<char, PlaceTable.size()> letters{};
  for (std::size_t at = 0; at < PlaceTable.size(); ++at) letters[at] = PlaceTable[at].letter;
  return letters;
}();
}  // namespace detail

// The table's letters in code order: "ABCDEFGHJKLMNPQRSTUVXYWZIO".
inline constexpr std::string_view RegionLetters{detail::LettersInCodeOrder.data(),
                                                detail::LettersInCodeOrder.size()};

// The row at place position 0 to RegionCount - 1; throws std::out_of_range
// for any other position.
const Place& PlaceAt(int position);

// Letter at a place position; throws std::out_of_range as PlaceAt.
char LetterAt(int position);

// Position of a letter in the table; none for anything not in it,
// lower-case letters included.
std::optional<int> PositionOfLetter(char letter) noexcept;

// FirstLetterCode plus the letter's position; none for a letter not in the
// table.
std::optional<int> LetterCode(char letter) noexcept;

// The window's name and the current official name of the place at a
// position; throw std::out_of_range as PlaceAt.
std::string_view PlaceNameAt(int position);
std::string_view CurrentPlaceNameAt(int position);

// Whether numbers of the kind are given with the letter at `position`
// (Place::kindsIssued); false for a position out of range.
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
