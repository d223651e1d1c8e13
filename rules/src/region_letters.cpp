#include "talvenor/region_letters.hpp"

#include "talvenor/detail/letter_tables.hpp"

#include <stdexcept>
#include <string>

namespace talvenor {

static_assert(HouseholdPlaces.size() == RegionLetters.size() + 1 &&
                  HouseholdPlaces.back() == nullptr,
              "one place name for each region letter, then the end marker");

namespace {

void RequirePlacePosition(int position) {
  if (position < 0 || position >= RegionCount) {
    throw std::out_of_range("place position " + std::to_string(position) +
                            " is outside 0.." +
                            std::to_string(RegionCount - 1));
  }
}

}  // namespace

char LetterAt(int position) {
  RequirePlacePosition(position);
  return RegionLetters[static_cast<std::size_t>(position)];
}

std::optional<int> PositionOfLetter(char letter) noexcept {
  const int position = detail::LetterPosition(letter);
  if (position < 0) return std::nullopt;
  return position;
}

std::optional<int> LetterCode(char letter) noexcept {
  const int position = detail::LetterPosition(letter);
  if (position < 0) return std::nullopt;
  return FirstLetterCode + position;
}

std::string_view PlaceNameAt(int position) {
  RequirePlacePosition(position);
  return HouseholdPlaces[static_cast<std::size_t>(position)];
}

}  // namespace talvenor
