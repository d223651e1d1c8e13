#include "talvenor/id_batch.hpp"

#include "talvenor/id_generate.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace talvenor {

namespace {

// Bodies share their last six digits; the seventh (the number's third
// character) may be restricted by the category.
constexpr std::uint64_t SixDigits = 1'000'000;

// SplitMix64's finaliser: the Feistel round function.
constexpr std::uint64_t Mix(std::uint64_t z) noexcept {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

}  // namespace

IDBatch::IDBatch(BatchOptions options)
    : options_(std::move(options)), random_(options_.seed) {
  const IDKind kind = options_.kind;
  if (kind == IDKind::National && options_.category) {
    throw std::invalid_argument("a national number has no category");
  }

  std::vector<int> places;
  for (int place : options_.places) {
    if (place < 0 || place >= RegionCount) {
      throw std::invalid_argument("place position " + std::to_string(place) +
                                  " is outside 0.." +
                                  std::to_string(RegionCount - 1));
    }
    if (std::find(places.begin(), places.end(), place) == places.end()) {
      places.push_back(place);
    }
  }
  if (options_.places.empty()) {
    for (int place = 0; place < RegionCount; ++place) {
      if (IsLetterIssuedFor(place, kind)) places.push_back(place);
    }
  }
  options_.places = std::move(places);

  // Second characters, in a fixed order: male before female, and for the
  // old form A/B before C/D.
  const auto addSecond = [&](char second) { seconds_[secondCount_++] = second; };
  for (Gender gender : {Gender::Male, Gender::Female}) {
    if (options_.gender && *options_.gender != gender) continue;
    if (kind == IDKind::ResidentOld && !options_.category) {
      addSecond(SecondCharacter(kind, gender, ResidentCategory::Mainland));
      addSecond(SecondCharacter(kind, gender, ResidentCategory::Foreign));
    } else {
      addSecond(SecondCharacter(kind, gender, options_.category));
    }
  }
  if (kind == IDKind::ResidentOld && !options_.category) {
    // A, C (male) then B, D (female) became A, C, B, D; keep A-D order.
    std::sort(seconds_.begin(), seconds_.begin() + secondCount_);
  }

  const std::string_view thirds =
      (kind == IDKind::Resident && options_.category)
          ? CategoryDigits(*options_.category)
          : std::string_view("0123456789");
  thirdCount_ = static_cast<int>(thirds.size());
  std::copy(thirds.begin(), thirds.end(), thirdDigits_.begin());

  capacity_ = static_cast<std::uint64_t>(options_.places.size()) *
              static_cast<std::uint64_t>(secondCount_) *
              static_cast<std::uint64_t>(thirdCount_) * SixDigits;

  if (options_.unique) {
    for (auto& key : keys_) key = random_.Next();
    // The smallest even bit width that covers every index.
    while ((std::uint64_t{1} << (2 * halfBits_)) < capacity_) ++halfBits_;
  }
}

std::uint64_t IDBatch::Capacity() const noexcept { return capacity_; }

std::array<char, IDLength> IDBatch::Next() {
  std::uint64_t index;
  if (options_.unique) {
    if (given_ >= capacity_) {
      throw std::out_of_range("all " + std::to_string(capacity_) +
                              " numbers of this batch have been given");
    }
    index = Permuted(given_++);
  } else {
    index = random_.Below(capacity_);
    ++given_;
  }
  return NumberAt(index);
}

std::uint64_t IDBatch::Permuted(std::uint64_t index) const noexcept {
  const std::uint64_t mask = (std::uint64_t{1} << halfBits_) - 1;
  // Cycle-walking: the permutation of the power-of-four range maps indices
  // below Capacity() to indices below it once the out-of-range ones are
  // stepped over, since every cycle through `index` comes back to it.
  do {
    std::uint64_t left = index >> halfBits_;
    std::uint64_t right = index & mask;
    for (const std::uint64_t key : keys_) {
      const std::uint64_t next = left ^ (Mix(right ^ key) & mask);
      left = right;
      right = next;
    }
    index = (left << halfBits_) | right;
  } while (index >= capacity_);
  return index;
}

std::array<char, IDLength> IDBatch::NumberAt(std::uint64_t index) const {
  const std::uint64_t bodies = static_cast<std::uint64_t>(thirdCount_) * SixDigits;
  const std::uint64_t bodyIndex = index % bodies;
  index /= bodies;
  const auto second = seconds_[static_cast<std::size_t>(
      index % static_cast<std::uint64_t>(secondCount_))];
  const auto place = options_.places[static_cast<std::size_t>(
      index / static_cast<std::uint64_t>(secondCount_))];
  const auto third = static_cast<std::uint32_t>(
      thirdDigits_[static_cast<std::size_t>(bodyIndex / SixDigits)] - '0');
  const auto body = static_cast<std::uint32_t>(
      third * SixDigits + bodyIndex % SixDigits);
  return ComposeNumber(place, second, body);
}

}  // namespace talvenor
