#include "talvenor/region_letters.hpp"

#include "talvenor/bytes.hpp"

#include "talvenor/detail/letter_tables.hpp"

#include <array>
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

// Current official names, parallel to RegionLetters. The letters of places
// merged into others since name the place they merged into: L (臺中縣) and
// B are both 臺中市 today, R and D 臺南市, S and E 高雄市, Y (陽明山管理局)
// and A 臺北市; F and H are the counties that became 新北市 and 桃園市.
constexpr std::array<std::string_view, RegionCount> CurrentPlaceNames = {
    "臺北市", "臺中市", "基隆市", "臺南市", "高雄市", "新北市", "宜蘭縣",
    "桃園市", "新竹縣", "苗栗縣", "臺中市", "南投縣", "彰化縣", "雲林縣",
    "嘉義縣", "臺南市", "高雄市", "屏東縣", "花蓮縣", "臺東縣", "澎湖縣",
    "臺北市", "金門縣", "連江縣", "嘉義市", "新竹市",
};

// Letters no longer given to new numbers: L, R and S since 2010-12-25,
// when their counties merged into cities, and Y since 1974, when 陽明山管理局
// was folded into 臺北市.
constexpr bool IsRetiredLetter(char letter) noexcept {
  return letter == 'L' || letter == 'R' || letter == 'S' || letter == 'Y';
}

// 臺 and 台 (U+81FA, U+53F0) in UTF-8.
constexpr std::string_view FormalTai = "臺";
constexpr std::string_view CommonTai = "台";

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

std::string_view CurrentPlaceNameAt(int position) {
  RequirePlacePosition(position);
  return CurrentPlaceNames[static_cast<std::size_t>(position)];
}

bool IsLetterIssuedFor(int position, IDKind /*kind*/) noexcept {
  if (position < 0 || position >= RegionCount) return false;
  // Resident numbers take the letter of the place of application, from the
  // same table; all kinds have used the same letters since 2010-12-25.
  return !IsRetiredLetter(RegionLetters[static_cast<std::size_t>(position)]);
}

bool SamePlaceName(std::string_view a, std::string_view b) noexcept {
  static_assert(FormalTai.size() == CommonTai.size());
  if (a.size() != b.size()) return false;
  std::size_t i = 0;
  while (i < a.size()) {
    const std::string_view restA = a.substr(i, FormalTai.size());
    const std::string_view restB = b.substr(i, FormalTai.size());
    const bool taiA = restA == FormalTai || restA == CommonTai;
    const bool taiB = restB == FormalTai || restB == CommonTai;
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
  const auto at = static_cast<std::size_t>(position);
  return SamePlaceName(name, HouseholdPlaces[at]) ||
         SamePlaceName(name, CurrentPlaceNames[at]);
}

bool PlaceNameStartsWith(int position, std::string_view start) noexcept {
  if (position < 0 || position >= RegionCount || start.empty()) return false;
  const auto at = static_cast<std::size_t>(position);
  const auto startsWith = [&](std::string_view name) {
    return name.size() >= start.size() &&
           SamePlaceName(name.substr(0, start.size()), start);
  };
  return startsWith(HouseholdPlaces[at]) || startsWith(CurrentPlaceNames[at]);
}

bool PlaceNameContains(int position, std::string_view part) noexcept {
  if (position < 0 || position >= RegionCount || part.empty()) return false;
  const auto at = static_cast<std::size_t>(position);
  const auto holds = [&](std::string_view name) {
    for (std::size_t from = 0; from + part.size() <= name.size(); ++from) {
      if (SamePlaceName(name.substr(from, part.size()), part)) return true;
    }
    return false;
  };
  return holds(HouseholdPlaces[at]) || holds(CurrentPlaceNames[at]);
}

std::vector<int> PlacesNamed(std::string_view letterOrName, IDKind kind) {
  std::vector<int> positions;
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
