// Bulk generation: many numbers of one kind from a seed, reproducible on
// every platform, optionally each number at most once.
#pragma once

#include "talvenor/id_kinds.hpp"
#include "talvenor/places.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace talvenor {

struct BatchOptions {
  IDKind kind = IDKind::National;
  // Place positions (0-25) to draw from (a position given twice counts
  // once); empty: every letter still issued for the kind
  // (IsLetterIssuedFor).
  std::vector<int> places;
  // None: either gender.
  std::optional<Gender> gender;
  // Resident kinds only; none: every category. New-form numbers take the
  // category's third digits (CategoryDigits); old-form numbers its second
  // letters (C/D foreign nationals, A/B the others).
  std::optional<ResidentCategory> category;
  std::uint64_t seed = 0;
  // Each number at most once, in constant memory: the batch walks a seeded
  // permutation of every number the options allow.
  bool unique = false;
};

// Every number the options allow is one index below Capacity(), decoded
// as place x second character x body (the seven digits after the second
// character); a plain batch draws indices uniformly, a unique one walks a
// keyed Feistel permutation of them.
class IDBatch {
 public:
  // Throws std::invalid_argument for options that allow no number (a place
  // out of range, a category with a national number).
  explicit IDBatch(BatchOptions options);
  IDBatch(const IDBatch& other);
  IDBatch& operator=(const IDBatch& other);
  IDBatch(IDBatch&&) noexcept;
  IDBatch& operator=(IDBatch&&) noexcept;
  ~IDBatch();

  // How many distinct numbers the options allow.
  std::uint64_t Capacity() const noexcept;

  // The next number. The same options and seed give the same sequence on
  // every platform and compiler, for this library's major.minor version.
  // With `unique`, throws std::out_of_range once Capacity() numbers have
  // been given.
  std::array<char, IDLength> Next();

  // The next numbers.size() numbers, as that many calls of Next() would
  // give them. With `unique`, throws std::out_of_range, writing nothing,
  // when fewer are left.
  void NextMany(std::span<std::array<char, IDLength>> numbers);

  // A unique batch's walk at steps `step` onwards, one number for each
  // element of `numbers` (step + numbers.size() at most Capacity()); the
  // batch itself does not move on. The walk can be read at any step, so
  // threads may each work out a stretch of it.
  void UniqueNumbersAt(std::uint64_t step,
                       std::span<std::array<char, IDLength>> numbers) const noexcept;
  // The same walk, `count` numbers written straight into text: the i-th
  // number's IDLength characters at out + i x stride (stride at least
  // IDLength), the bytes between them left as they are.
  void UniqueNumbersAt(std::uint64_t step, std::size_t count, char* out,
                       std::size_t stride) const noexcept;

 private:
  // The walk's keys and tables, and the numbers worked out ahead.
  class Engine;
  std::unique_ptr<Engine> engine_;
};

}  // namespace talvenor
