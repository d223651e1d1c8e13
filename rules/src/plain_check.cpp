#include "talvenor/internal/plain_check.hpp"

#include "talvenor/bytes.hpp"
#include "talvenor/check_digit.hpp"
#include "talvenor/places.hpp"

#include <string>

namespace talvenor {

namespace {

IDCheck Failed(IDCheck check, IDReason reason, int position) {
  check.reason = reason;
  check.position = static_cast<std::uint8_t>(position);
  return check;
}

}  // namespace

IDCheck PlainCheckID(std::string_view utf8) {
  IDCheck check;
  if (utf8.empty()) return check;  // IDReason::Empty

  // Ten characters; a character that is not ASCII breaks the form wherever
  // it stands, so it is kept as a byte that no rule accepts.
  std::string characters;
  for (std::size_t at = 0; at < utf8.size(); at += Utf8CharacterLength(utf8, at)) {
    const bool ascii = Utf8CharacterLength(utf8, at) == 1 &&
                       static_cast<unsigned char>(utf8[at]) < 0x80;
    characters.push_back(ascii ? UpperAscii(utf8[at]) : '\x80');
  }
  if (characters.size() != static_cast<std::size_t>(IDLength)) {
    check.reason = IDReason::WrongLength;
    return check;
  }

  // The form, left to right: a letter of the place table, a digit or A-D,
  // eight digits.
  const std::optional<int> place = PositionOfLetter(characters[0]);
  if (!place) return Failed(check, IDReason::BadLetter, 0);
  check.place = static_cast<std::uint8_t>(*place);
  const char second = characters[1];
  if (!IsAsciiDigit(second) && !(second >= 'A' && second <= 'D')) {
    return Failed(check, IDReason::BadForm, 1);
  }
  for (int at = 2; at < IDLength; ++at) {
    if (!IsAsciiDigit(characters[static_cast<std::size_t>(at)])) {
      return Failed(check, IDReason::BadForm, at);
    }
  }

  // The kind and gender that the second character names.
  const std::optional<KindAndGender> named = KindNamedBy(second);
  if (!named) return Failed(check, IDReason::ImpossibleSecond, 1);
  check.kind = named->kind;
  check.gender = named->gender;
  if (check.kind == IDKind::Resident) {
    for (const ResidentCategory category : AllCategories) {
      if (CategoryDigits(category).find(characters[2]) != std::string_view::npos) {
        check.category = category;
      }
    }
    if (PlaceTable[*check.place].retired()) check.notes |= NoteRetiredLetter;
  }
  if (check.kind == IDKind::ResidentOld) check.notes |= NoteVoidFrom2031;

  // The check digit.
  const int checkDigit = characters[IDLength - 1] - '0';
  if (CheckDigit(std::string_view(characters).substr(0, IDLength - 1)) != checkDigit) {
    return Failed(check, IDReason::BadChecksum, IDLength - 1);
  }
  check.reason = IDReason::Ok;
  return check;
}

}  // namespace talvenor
