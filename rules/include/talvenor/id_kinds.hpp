// The kinds of identification number, and the names by which programs,
// files and databases report a check's result.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace talvenor {

// Length of a number in characters: a letter, a second character that
// names the kind and gender, seven digits, a check digit.
inline constexpr int IDLength = 10;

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

// The second character of a number of `kind`, for a gender and (resident
// kinds) a category: national '1' male, '2' female; new-form resident '8',
// '9'; old-form resident 'A', 'B', or 'C', 'D' for foreign nationals (also
// A and B when no category is given). Throws std::invalid_argument for a
// category given with a national number.
constexpr char SecondCharacter(IDKind kind, Gender gender,
                               std::optional<ResidentCategory> category = std::nullopt) {
  const bool male = gender == Gender::Male;
  switch (kind) {
    case IDKind::National:
      if (category) throw std::invalid_argument("a national number has no category");
      return male ? '1' : '2';
    case IDKind::Resident:
      return male ? '8' : '9';
    case IDKind::ResidentOld:
      if (category == ResidentCategory::Foreign) return male ? 'C' : 'D';
      return male ? 'A' : 'B';
  }
  throw std::invalid_argument("unknown kind of number");
}

// The third digits that new-form resident numbers of the category carry,
// as ASCII digits: foreign nationals 0-6, nationals without household
// registration 7, residents from Hong Kong or Macao 8, from the Mainland
// Area 9.
constexpr std::string_view CategoryDigits(ResidentCategory category) noexcept {
  switch (category) {
    case ResidentCategory::Foreign:
      return "0123456";
    case ResidentCategory::NoHouseholdRegistration:
      return "7";
    case ResidentCategory::HongKongMacao:
      return "8";
    case ResidentCategory::Mainland:
      return "9";
  }
  return {};
}

// The kind and gender that a second character names; none for any other
// character (lower case included).
struct KindAndGender {
  IDKind kind;
  Gender gender;
};
constexpr std::optional<KindAndGender> KindNamedBy(char second) noexcept {
  for (const IDKind kind : AllKinds) {
    for (const Gender gender : AllGenders) {
      for (const ResidentCategory category : AllCategories) {
        const auto given = kind == IDKind::National ? std::nullopt : std::optional(category);
        if (SecondCharacter(kind, gender, given) == second) return KindAndGender{kind, gender};
      }
    }
  }
  return std::nullopt;
}

// Notes that do not make a number invalid; bits of IDCheck::notes.
enum IDNote : std::uint8_t {
  // A new-form resident number whose letter had stopped being issued
  // before new-form numbers began.
  NoteRetiredLetter = 1u << 0,
  // An old-form resident number: void from 2031-01-01.
  NoteVoidFrom2031 = 1u << 1,
};
// Every note, in the order reports list them.
inline constexpr std::array AllNotes = {NoteRetiredLetter, NoteVoidFrom2031};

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
