// The kinds of identification number, and the names by which programs,
// files and databases report a check's result.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace talvenor {

enum class Gender : std::uint8_t { Male, Female };

enum class IDKind : std::uint8_t {
  National,     // letter, 1 or 2, seven serial digits, check digit
  Resident,     // new-form resident number (since 2021-01-02): letter, 8 or 9
  ResidentOld,  // old-form resident number: two letters, eight digits
};

// Why a text is or is not a valid number, in the order the checks run.
enum class IDReason : std::uint8_t {
  Ok,
  Empty,             // no characters at all
  WrongLength,       // not ten characters (Unicode characters, see CheckID)
  BadLetter,         // the first character is not a letter A-Z
  BadForm,           // a later character breaks the form
  ImpossibleSecond,  // a second digit that no kind uses: 0 or 3-7
  BadChecksum,       // well formed, but the check digit is wrong
};

// Every kind and every reason, in their enums' order: for programs that
// count or list them.
inline constexpr std::array AllKinds = {IDKind::National, IDKind::Resident,
                                        IDKind::ResidentOld};
inline constexpr std::array AllReasons = {
    IDReason::Ok,       IDReason::Empty,   IDReason::WrongLength,
    IDReason::BadLetter, IDReason::BadForm, IDReason::ImpossibleSecond,
    IDReason::BadChecksum};
inline constexpr std::array AllGenders = {Gender::Male, Gender::Female};

// The holder's category that a new-form resident number's third digit
// gives.
enum class ResidentCategory : std::uint8_t {
  Foreign,                  // foreign national
  NoHouseholdRegistration,  // national without household registration
  HongKongMacao,            // resident from Hong Kong or Macao
  Mainland,                 // resident from the Mainland Area
};
inline constexpr std::array AllCategories = {
    ResidentCategory::Foreign, ResidentCategory::NoHouseholdRegistration,
    ResidentCategory::HongKongMacao, ResidentCategory::Mainland};

// Notes that do not make a number invalid; bits of IDCheck::notes.
enum IDNote : std::uint8_t {
  // A new-form resident number whose letter had stopped being issued
  // before new-form numbers began.
  NoteRetiredLetter = 1u << 0,
  // An old-form resident number: void from 2031-01-01.
  NoteVoidFrom2031 = 1u << 1,
};

// Stable names for files and databases: "ok", "empty", "wrong-length",
// "bad-letter", "bad-form", "impossible-second", "bad-checksum".
std::string_view ReasonName(IDReason reason) noexcept;
// "national", "resident", "resident-old".
std::string_view KindName(IDKind kind) noexcept;
// "male", "female".
std::string_view GenderName(Gender gender) noexcept;
// A lower-case, hyphenated token for each category (e.g. "foreign").
std::string_view CategoryName(ResidentCategory category) noexcept;
// A lower-case, hyphenated token for one note bit ("retired-letter",
// "void-from-2031"); empty for anything that is not exactly one known bit.
std::string_view NoteName(IDNote note) noexcept;

// The inverse look-ups, for options and function arguments; none for an
// unknown name.
std::optional<IDKind> ParseKind(std::string_view name) noexcept;
std::optional<Gender> ParseGender(std::string_view name) noexcept;
std::optional<ResidentCategory> ParseCategory(std::string_view name) noexcept;

}  // namespace talvenor
