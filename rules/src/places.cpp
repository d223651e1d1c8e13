/*
 * Answers questions about the places behind ID letters, from PlaceTable, where a position from 0
 * to RegionCount - 1 identifies a place. Letters are turned into positions by
 * detail::LetterPosition, and names are compared through SamePlaceName, which treats 臺 and 台 as
 * equal. A place matches by either its list name or its current name. PlacesNamed joins these
 * lookups to resolve what a user typed.
 */
#include "talvenor/places.hpp"

#include "talvenor/bytes.hpp"

#include "talvenor/internal/check_tables.hpp"

#include <array>
#include <stdexcept>
#include <string>

namespace talvenor {

namespace {

// 臺 and 台 (U+81FA, U+53F0) in UTF-8.
constexpr std::string_view FormalTai = "臺";
constexpr std::string_view CommonTai = "台";

}  // namespace

const Place& PlaceAt(int position) {
  // The accessors built on this throw for a bad position, while the noexcept predicates below test
  // the range themselves and answer false.
  if (position < 0 || position >= RegionCount) {
    throw std::out_of_range("place position " + std::to_string(position) +
                            " is outside 0.." + std::to_string(RegionCount - 1));
  }
  return PlaceTable[static_cast<std::size_t>(position)];
}

char LetterAt(int position) { return PlaceAt(position).letter; }

std::optional<int> PositionOfLetter(char letter) noexcept {
  const int position = detail::LetterPosition(letter);
  // A negative position is the table's sign for a character that is no known letter.
  if (position < 0) return std::nullopt;
  return position;
}

std::optional<int> LetterCode(char letter) noexcept {
  const int position = detail::LetterPosition(letter);
  if (position < 0) return std::nullopt;
  // Codes run in position order: position 0 has FirstLetterCode, position 3 has FirstLetterCode +
  // 3.
  return FirstLetterCode + position;
}

std::string_view PlaceNameAt(int position) { return PlaceAt(position).listName; }

std::string_view CurrentPlaceNameAt(int position) { return PlaceAt(position).currentName; }

bool IsLetterIssuedFor(int position, IDKind kind) noexcept {
  if (position < 0 || position >= RegionCount) return false;
  for (const IDKind issued : PlaceTable[static_cast<std::size_t>(position)].kindsIssued()) {
    if (issued == kind) return true;
  }
  return false;
}

bool SamePlaceName(std::string_view a, std::string_view b) noexcept {
  static_assert(FormalTai.size() == CommonTai.size());
  // Both spellings of the character take three bytes, so names that match have equal sizes and can
  // be walked with one index.
  if (a.size() != b.size()) return false;
  std::size_t i = 0;
  while (i < a.size()) {
    const std::string_view restA = a.substr(i, FormalTai.size());
    const std::string_view restB = b.substr(i, FormalTai.size());
    const bool taiA = restA == FormalTai || restA == CommonTai;
    const bool taiB = restB == FormalTai || restB == CommonTai;
    // For "台北市" and "臺北市" the first three bytes differ but both are a spelling of Tai, so i moves
    // to 3 and the other six bytes compare equal.
    if (taiA && taiB) {
      i += FormalTai.size();
      continue;
    }
    if (a[i] != b[i]) return false;
    ++i;
  }
  return true;
}

bool PlaceNameMatches(int position, std::string_view name) noexcept {
  if (position < 0 || position >= RegionCount) return false;
  const Place& place = PlaceTable[static_cast<std::size_t>(position)];
  return SamePlaceName(name, place.listName) || SamePlaceName(name, place.currentName);
}

bool PlaceNameStartsWith(int position, std::string_view start) noexcept {
  // Empty text would begin every name, so it is refused rather than matching every place.
  if (position < 0 || position >= RegionCount || start.empty()) return false;
  const Place& place = PlaceTable[static_cast<std::size_t>(position)];
  const auto startsWith = [&](std::string_view name) {
    return name.size() >= start.size() &&
           SamePlaceName(name.substr(0, start.size()), start);
  };
  return startsWith(place.listName) || startsWith(place.currentName);
}

bool PlaceNameContains(int position, std::string_view part) noexcept {
  if (position < 0 || position >= RegionCount || part.empty()) return false;
  const Place& place = PlaceTable[static_cast<std::size_t>(position)];
  const auto holds = [&](std::string_view name) {
    // Written as a sum because name.size() - part.size() would wrap round to a huge number when
    // the part is longer than the name.
    for (std::size_t from = 0; from + part.size() <= name.size(); ++from) {
      if (SamePlaceName(name.substr(from, part.size()), part)) return true;
    }
    return false;
  };
  return holds(place.listName) || holds(place.currentName);
}

// Gives positions in ascending order. A name can return several, since each place is tried under
// both its names; nothing found gives an empty vector.
std::vector<int> PlacesNamed(std::string_view letterOrName, IDKind kind) {
  std::vector<int> positions;
  // One byte can only be a letter, as a Chinese character takes three. This path ignores `kind`,
  // so a letter not issued for that kind is still found; the name search below leaves such places
  // out.
  if (letterOrName.size() == 1) {
    if (const auto position = PositionOfLetter(UpperAscii(letterOrName.front()))) {
      positions.push_back(*position);
    }
    return positions;
  }
  for (int position = 0; position < RegionCount; ++position) {
    if (PlaceNameMatches(position, letterOrName) &&
        IsLetterIssuedFor(position, kind)) {
      positions.push_back(position);
    }
  }
  return positions;
}

}  // namespace talvenor
