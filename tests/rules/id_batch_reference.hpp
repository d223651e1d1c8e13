// A plain reading of a unique batch's walk, to hold IDBatch's tables and
// stretches to: the same four keys from the same generator, the Feistel
// network over rows x columns worked out for one step at a time with its
// hash and the % operator, and the index it lands on spelled out by
// ComposeNumber. Slow, and meant to be obvious.
#pragma once

#include "talvenor/id_batch.hpp"
#include "talvenor/id_generate.hpp"
#include "talvenor/places.hpp"
#include "talvenor/seeded_random.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

namespace talvenor::reference {

class UniqueWalk {
 public:
  explicit UniqueWalk(const BatchOptions& options) {
    // Places as given (each once) or every letter still issued.
    for (const int place : options.places) {
      if (std::find(places_.begin(), places_.end(), place) == places_.end()) {
        places_.push_back(place);
      }
    }
    if (places_.empty()) {
      for (int place = 0; place < RegionCount; ++place) {
        if (IsLetterIssuedFor(place, options.kind)) places_.push_back(place);
      }
    }
    // Every second character the options allow, in character order; an
    // old-form number without a category may be of either.
    std::set<char> seconds;
    for (const Gender gender : {Gender::Male, Gender::Female}) {
      if (options.gender && *options.gender != gender) continue;
      if (options.kind == IDKind::ResidentOld && !options.category) {
        for (const ResidentCategory category : AllCategories) {
          seconds.insert(SecondCharacter(options.kind, gender, category));
        }
      } else {
        seconds.insert(SecondCharacter(options.kind, gender, options.category));
      }
    }
    seconds_.assign(seconds.begin(), seconds.end());
    thirds_ = options.kind == IDKind::Resident && options.category
                  ? CategoryDigits(*options.category)
                  : std::string_view("0123456789");
    capacity_ = places_.size() * seconds_.size() * thirds_.size() * 1'000'000;

    SeededRandom random(options.seed);
    for (auto& key : keys_) key = random.Next();
    // Columns: the power of ten from 10^3 to 10^6 that leaves the halves
    // closest in size (the smaller power on a tie).
    double bestRatio = 0;
    for (std::uint64_t columns = 1000; columns <= 1'000'000; columns *= 10) {
      const double rows = static_cast<double>(capacity_ / columns);
      const double ratio = std::max(rows, double(columns)) / std::min(rows, double(columns));
      if (bestRatio == 0 || ratio < bestRatio) {
        bestRatio = ratio;
        columns_ = columns;
      }
    }
    rows_ = capacity_ / columns_;
  }

  std::uint64_t Capacity() const { return capacity_; }
  // The size of the index's lower half.
  std::uint64_t Columns() const { return columns_; }

  // The number at a step of the walk.
  std::array<char, IDLength> At(std::uint64_t step) const {
    const std::uint64_t index = Permuted(step);
    // The index is place x second x third digit x the last six digits.
    const std::uint64_t six = index % 1'000'000;
    std::uint64_t group = index / 1'000'000;
    const char third = thirds_[group % thirds_.size()];
    group /= thirds_.size();
    const char second = seconds_[group % seconds_.size()];
    const int place = places_[group / seconds_.size()];
    const auto body = static_cast<std::uint32_t>((third - '0') * 1'000'000 + six);
    return ComposeNumber(place, second, body);
  }

 private:
  // A keyed, shortened SplitMix64 finaliser, its high 32 bits.
  static std::uint64_t RoundHash(std::uint64_t half, std::uint64_t key) {
    std::uint64_t z = (half ^ key) * 0xBF58476D1CE4E5B9u;
    z ^= z >> 32;
    z *= 0x94D049BB133111EBu;
    return z >> 32;
  }

  // Four rounds; in each, one half takes the other's hash scaled to its
  // own size: the row in rounds 0 and 2, the column in rounds 1 and 3.
  std::uint64_t Permuted(std::uint64_t step) const {
    std::uint64_t row = step / columns_;
    std::uint64_t column = step % columns_;
    for (int round = 0; round < 4; ++round) {
      const std::uint64_t key = keys_[static_cast<std::size_t>(round)];
      if (round % 2 == 0) {
        row = (row + ((RoundHash(column, key) * rows_) >> 32)) % rows_;
      } else {
        column = (column + ((RoundHash(row, key) * columns_) >> 32)) % columns_;
      }
    }
    return row * columns_ + column;
  }

  std::vector<int> places_;
  std::vector<char> seconds_;
  std::string_view thirds_;
  std::uint64_t capacity_ = 0;
  std::array<std::uint64_t, 4> keys_{};
  std::uint64_t rows_ = 0;
  std::uint64_t columns_ = 0;
};

}  // namespace talvenor::reference
