// Bulk generation: many numbers of one kind from a seed, reproducible on
// every platform, optionally each number at most once.
#pragma once

#include "talvenor/id_kinds.hpp"
#include "talvenor/places.hpp"
#include "talvenor/seeded_random.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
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
  // Enough rounds of the round function (RoundHash, two multiplications)
  // for consecutive indices to land apart as random draws would (the
  // chi-square test in id_batch_test.cpp); three are not.
  static constexpr int FeistelRounds = 4;

  // What the indices of one group share: the group is place x second
  // character x third digit, the index's part above its last six digits.
  struct Group {
    // Letter, second character, third digit, and a zero that the digits
    // after them overwrite: one store.
    std::array<char, 4> head;
    // The check digit the group's numbers take when their last six digits
    // are zeros.
    std::uint8_t checkOfZeros;
  };

  // Next() on a unique batch works out this many numbers at a time.
  static constexpr int Ready = 64;

  // Writes the number at an index below Capacity() to `number`.
  void NumberAt(std::uint64_t index, char* number) const noexcept;

  // UniqueNumbersAt over round tables packed two to a word, or not.
  template <bool Packed>
  void Walk(std::uint64_t step, std::size_t count, char* out,
            std::size_t stride) const noexcept;

  // Writes the numbers at the walk's indices row x columns_ + column, for
  // rows[i] and columns[i], i < count: the i-th at out + i x stride.
  template <int ColumnDigits>
  void WriteWalked(const std::int32_t* rows, const std::int32_t* columns,
                   std::size_t count, char* out, std::size_t stride) const noexcept;

  BatchOptions options_;
  std::array<char, 4> seconds_{};
  int secondCount_ = 0;
  std::array<char, 10> thirdDigits_{};
  int thirdCount_ = 0;
  std::uint64_t capacity_ = 0;
  std::vector<Group> groups_;
  SeededRandom random_;
  std::array<std::uint64_t, FeistelRounds> keys_{};
  // Capacity() = rows_ x columns_, columns_ = 10^columnDigits_ near its
  // root (10^3 to 10^5 for every capacity the options allow).
  std::uint64_t rows_ = 1;
  std::uint64_t columns_ = 1;
  int columnDigits_ = 0;
  // The permutation of [0, Capacity()) is a Feistel network over rows x
  // columns, its halves added modulo their sizes, so that every index lands
  // in range at once. Each round adds a keyed hash of one half, scaled to
  // the other's size; for a unique batch these offsets are worked out once,
  // round by round, for every value of the half they hash (columns_, rows_,
  // columns_, rows_ of them), so the walk takes a table look-up a round
  // instead of a hash. When both halves are at most 2^16, rounds 2 and 3
  // take the high 16 bits of rounds 0 and 1's entries (packed).
  std::vector<std::uint32_t> roundOffsets_;
  bool packedOffsets_ = false;
  // A unique batch's numbers are written from small tables. A row of the
  // index is a group and the leading digits of the group's six; the column
  // gives the other digits before the check. Group heads: the group's three
  // characters, with in the top bits its check digit when the six are
  // zeros. Row digits (10^(6 - columnDigits_) of them): the digits as
  // characters in their places, with in the top bits what they take from
  // that check, modulo 10. Column tails: the column's digits (most
  // significant first), with in the top bits the last digit and the
  // other digits' share of the weighted sum (see LastTwoCharacters). With
  // the round offsets, the tables of a national batch of every place take
  // 0.3 MiB (packed); of the largest, 1.6 MiB.
  std::vector<std::uint64_t> groupHeads_;
  std::vector<std::uint64_t> rowDigitWords_;
  std::vector<std::uint64_t> columnTails_;
  std::uint64_t given_ = 0;
  std::array<std::array<char, IDLength>, Ready> ready_{};
  int readyAt_ = 0;
  int readyCount_ = 0;
};

}  // namespace talvenor
