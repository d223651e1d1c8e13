// The rows of a generated batch, as every front end writes them: a number
// each, or with an invalid share some texts made to fail on purpose, each
// labelled with the reason a check gives for it. The same request and seed
// give the same rows in every front end.
#pragma once

#include "talvenor/batch_arguments.hpp"
#include "talvenor/id_batch.hpp"
#include "talvenor/id_kinds.hpp"
#include "talvenor/places.hpp"
#include "talvenor/seeded_random.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace talvenor {

// One row: its text, and the reason CheckID gives for that text (Ok for a
// valid number). The text stays valid until the next call of Next().
struct BatchRow {
  std::string_view text;
  IDReason reason = IDReason::Ok;

  bool valid() const noexcept { return reason == IDReason::Ok; }
};

class BatchRows {
 public:
  // Throws BatchArgumentError for a request that cannot be produced in full
  // (OpenBatch), before any row.
  explicit BatchRows(const BatchRequest& request);

  // Whether the rows carry labels: an invalid share was asked for (also a
  // share of 0).
  bool labelled() const noexcept { return share_.has_value(); }

  // How many rows the request asks for, and how many have been given.
  std::uint64_t count() const noexcept { return count_; }
  std::uint64_t given() const noexcept { return given_; }

  // The next row, or none once count() rows have been given. The invalid
  // rows are spread evenly: row i (from 1) is invalid when floor(i x share)
  // passes the number of invalid rows so far. They take the reasons empty,
  // wrong-length, bad-letter, bad-form, impossible-second and bad-checksum
  // in turn, each made from the batch's next number; an impossible second
  // digit keeps the weighted sum true, so that it is the only fault.
  std::optional<BatchRow> Next();

  // The batch the rows' numbers come from. Unlabelled rows are its numbers
  // in order, so a front end that writes them in bulk may take them from the
  // batch itself (NextMany, UniqueNumbersAt) in place of Next().
  IDBatch& batch() noexcept { return batch_; }

 private:
  // Writes into text_ a form of `number` that fails for exactly `reason`.
  void Spoil(const std::array<char, IDLength>& number, IDReason reason);

  IDBatch batch_;
  std::uint64_t count_;
  std::optional<double> share_;
  std::uint64_t given_ = 0;
  std::uint64_t invalidSoFar_ = 0;
  std::size_t nextReason_ = 0;
  // Draws for spoiling, apart from the batch's own stream.
  SeededRandom spoiler_;
  // A spoiled text is at most one character longer than a number.
  std::array<char, IDLength + 1> text_{};
  std::size_t textSize_ = 0;
};

}  // namespace talvenor
