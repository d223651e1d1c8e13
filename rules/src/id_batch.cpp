#include "talvenor/id_batch.hpp"

#include "talvenor/id_generate.hpp"
#include "talvenor/seeded_random.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

namespace talvenor {

namespace {

// Bodies share their last six digits; the seventh (the number's third
// character) may be restricted by the category.
constexpr std::uint64_t SixDigits = 1'000'000;

// Three digits as characters with their shares of the weighted sum, for
// characters 4-6 (weights 6, 5, 4) and 7-9 (weights 3, 2, 1), modulo 10.
// The digits take four bytes (the last a zero) so that each is one store;
// the next store overwrites the fourth.
struct DigitTriple {
  std::array<char, 4> digits;
  std::uint8_t highTerms;
  std::uint8_t lowTerms;
};

constexpr std::array<DigitTriple, 1000> MakeDigitTriples() {
  std::array<DigitTriple, 1000> triples{};
  for (int value = 0; value < 1000; ++value) {
    const int first = value / 100, second = value / 10 % 10, third = value % 10;
    auto& triple = triples[static_cast<std::size_t>(value)];
    triple.digits = {static_cast<char>('0' + first), static_cast<char>('0' + second),
                     static_cast<char>('0' + third), '\0'};
    triple.highTerms = static_cast<std::uint8_t>((6 * first + 5 * second + 4 * third) % 10);
    triple.lowTerms = static_cast<std::uint8_t>((3 * first + 2 * second + third) % 10);
  }
  return triples;
}

constexpr std::array<DigitTriple, 1000> DigitTriples = MakeDigitTriples();

// The check digit for a check of zeros c and triple shares h and l, by
// c + 20 - h - l (2 to 29): its units digit.
constexpr std::array<char, 30> CheckDigitOf = [] {
  std::array<char, 30> digits{};
  for (int value = 0; value < 30; ++value) {
    digits[static_cast<std::size_t>(value)] = static_cast<char>('0' + value % 10);
  }
  return digits;
}();

// Where a walked number's row head and column tail keep their shares of the
// check: the top nine bits, so that adding the two words gives the index
// into LastTwoCharacters (below 300) there at once. The characters below
// take 48 bits at most, so their sum never carries that far.
constexpr int ShareShift = 55;

// A walked number's last digit and check digit, by 30 x the last digit + r,
// where r (below 30) is the row's check of zeros less the share of the
// column's other digits, plus a multiple of 10.
constexpr std::array<std::array<char, 2>, 300> LastTwoCharacters = [] {
  std::array<std::array<char, 2>, 300> pairs{};
  for (int last = 0; last < 10; ++last) {
    for (int r = 0; r < 30; ++r) {
      pairs[static_cast<std::size_t>(last * 30 + r)] = {
          static_cast<char>('0' + last), static_cast<char>('0' + (r + 10 - last) % 10)};
    }
  }
  return pairs;
}();

// The Feistel round function: a keyed, shortened SplitMix64 finaliser whose
// high 32 bits are taken.
constexpr std::uint64_t RoundHash(std::uint64_t half, std::uint64_t key) noexcept {
  std::uint64_t z = (half ^ key) * 0xBF58476D1CE4E5B9u;
  z ^= z >> 32;
  z *= 0x94D049BB133111EBu;
  return z >> 32;
}

// a + b modulo size, for a and b below size (below 2^30). Signed, and the
// sign of size - 1 - sum says whether to take size off: no branch, and in
// vector registers no unsigned comparison, which SSE2 lacks.
inline std::int32_t AddModulo(std::int32_t a, std::int32_t b, std::int32_t size) noexcept {
  const std::int32_t sum = a + b;
  return sum - (size & ((size - 1 - sum) >> 31));
}

// The round tables of a walk: offsets by column, row, column, row. Packed,
// when both halves are at most 2^16: one table by column (round 0's
// offset in the low 16 bits, round 2's in the high ones) and one by row
// (rounds 1 and 3), half the memory for the same look-ups, which keeps
// more of them in the cache.
template <bool Packed>
struct RoundTables {
  const std::uint32_t* byColumn0;
  const std::uint32_t* byRow1;
  const std::uint32_t* byColumn2;
  const std::uint32_t* byRow3;
  std::int32_t rows;
  std::int32_t columns;

  // The offset of a round of the first two (low) or the last two.
  static std::int32_t Low(std::uint32_t entry) noexcept {
    return static_cast<std::int32_t>(Packed ? entry & 0xFFFF : entry);
  }
  static std::int32_t High(std::uint32_t entry) noexcept {
    return static_cast<std::int32_t>(Packed ? entry >> 16 : entry);
  }
};

// Rounds 2 and 3 over `count` indices, given as row a[i] after round 0 and
// column b[i] after round 1; leaves the permuted row in a and column in b.
template <bool Packed>
void LaterRounds(const RoundTables<Packed>& t, std::int32_t* a, std::int32_t* b,
                 std::size_t count) noexcept {
  using Tables = RoundTables<Packed>;
  for (std::size_t i = 0; i < count; ++i) {
    a[i] = AddModulo(a[i], Tables::High(t.byColumn2[b[i]]), t.rows);
  }
  for (std::size_t i = 0; i < count; ++i) {
    b[i] = AddModulo(b[i], Tables::High(t.byRow3[a[i]]), t.columns);
  }
}

// `count` digits of `value` (most significant first) as characters from
// byte `at` of a little-endian word on; adds their shares of the weighted
// sum (the first digit's weight `weight`, each after it one less) to
// `terms`.
std::uint64_t DigitsWord(std::uint64_t value, int count, int at, int weight, int& terms) {
  std::uint64_t word = 0;
  for (int digit = count - 1; digit >= 0; --digit, value /= 10) {
    const auto digitValue = static_cast<int>(value % 10);
    word |= std::uint64_t('0' + digitValue) << (8 * (at + digit));
    terms += digitValue * (weight - digit);
  }
  return word;
}

}  // namespace

// Everything an IDBatch holds; IDBatch forwards to it.
class IDBatch::Engine {
 public:
  explicit Engine(BatchOptions options);
  std::uint64_t Capacity() const noexcept;
  std::array<char, IDLength> Next();
  void NextMany(std::span<std::array<char, IDLength>> numbers);
  void UniqueNumbersAt(std::uint64_t step,
                       std::span<std::array<char, IDLength>> numbers) const noexcept;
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

IDBatch::Engine::Engine(BatchOptions options)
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

  // Capacity() is below 2^32 (at most 26 x 4 x 10 x 10^6), which NumberAt
  // relies on.
  for (const int place : options_.places) {
    for (int s = 0; s < secondCount_; ++s) {
      for (int t = 0; t < thirdCount_; ++t) {
        const char third = thirdDigits_[static_cast<std::size_t>(t)];
        const auto zeros = ComposeNumber(
            place, seconds_[static_cast<std::size_t>(s)],
            static_cast<std::uint32_t>(third - '0') * static_cast<std::uint32_t>(SixDigits));
        groups_.push_back({{zeros[0], zeros[1], third, '\0'},
                           static_cast<std::uint8_t>(zeros[IDLength - 1] - '0')});
      }
    }
  }

  if (options_.unique) {
    for (auto& key : keys_) key = random_.Next();
    // Columns: the power of ten (a divisor of every capacity, up to 10^6)
    // that makes the two halves closest in size. The capacity is at least
    // 10^6, so no power below 10^3 comes closer.
    std::uint64_t bestLarger = capacity_, bestSmaller = 1;
    int digits = 3;
    for (std::uint64_t columns = 1000; columns <= SixDigits; columns *= 10, ++digits) {
      const std::uint64_t rows = capacity_ / columns;
      const std::uint64_t larger = std::max(rows, columns);
      const std::uint64_t smaller = std::min(rows, columns);
      if (larger * bestSmaller < bestLarger * smaller) {
        bestLarger = larger;
        bestSmaller = smaller;
        columns_ = columns;
        columnDigits_ = digits;
      }
    }
    rows_ = capacity_ / columns_;
    // Round r hashes the half whose size is columns_ for even r and rows_
    // for odd r, and scales to the other's size. Packed (see RoundTables),
    // rounds 2 and 3 take the high halves of rounds 0 and 1's entries.
    packedOffsets_ = rows_ <= 65536 && columns_ <= 65536;
    const std::uint64_t c = columns_, r = rows_;
    const std::array<std::uint64_t, FeistelRounds> starts =
        packedOffsets_ ? std::array{std::uint64_t{0}, c, std::uint64_t{0}, c}
                       : std::array{std::uint64_t{0}, c, c + r, 2 * c + r};
    roundOffsets_.assign(packedOffsets_ ? c + r : 2 * (c + r), 0);
    for (int round = 0; round < FeistelRounds; ++round) {
      const bool even = round % 2 == 0;
      const std::uint64_t hashed = even ? columns_ : rows_;
      const std::uint64_t scale = even ? rows_ : columns_;
      const std::uint64_t key = keys_[static_cast<std::size_t>(round)];
      const int shift = packedOffsets_ && round >= 2 ? 16 : 0;
      std::uint32_t* const offsets = roundOffsets_.data() + starts[static_cast<std::size_t>(round)];
      for (std::uint64_t half = 0; half < hashed; ++half) {
        offsets[half] |= static_cast<std::uint32_t>((RoundHash(half, key) * scale) >> 32) << shift;
      }
    }

    // A row of the walk is a group and the leading digits of the group's
    // six, each taken from a small table: the group's three characters with
    // its check of zeros in the top bits, and the row's digits with what
    // they take from that check, so that adding the two gives the row's
    // characters and its check of zeros plus 10 at most.
    groupHeads_.reserve(groups_.size());
    for (const Group& group : groups_) {
      std::uint64_t head = 0;
      std::memcpy(&head, group.head.data(), 3);
      groupHeads_.push_back(head | (std::uint64_t{group.checkOfZeros} << ShareShift));
    }
    const int rowDigits = 6 - columnDigits_;
    std::uint64_t rowsPerGroup = 1;
    for (int digit = 0; digit < rowDigits; ++digit) rowsPerGroup *= 10;
    rowDigitWords_.resize(rowsPerGroup);
    for (std::uint64_t value = 0; value < rowsPerGroup; ++value) {
      // The row's digits are characters 3 onwards, of weights 6 down.
      int terms = 0;
      const std::uint64_t word = DigitsWord(value, rowDigits, 3, 6, terms);
      rowDigitWords_[value] = word | (std::uint64_t((10 - terms % 10) % 10) << ShareShift);
    }
    columnTails_.resize(columns_);
    for (std::uint64_t column = 0; column < columns_; ++column) {
      // The column's digits end with the last before the check, of weight 1.
      int terms = 0;
      const std::uint64_t tail = DigitsWord(column, columnDigits_, 0, columnDigits_, terms);
      // The top bits: 30 x the last digit plus the other digits' share of
      // the sum, for LastTwoCharacters.
      const int last = static_cast<int>(column % 10);
      const int othersShare = (10 - (terms - last) % 10) % 10;
      columnTails_[column] = tail | (std::uint64_t(last * 30 + othersShare) << ShareShift);
    }
  }
}

std::uint64_t IDBatch::Engine::Capacity() const noexcept { return capacity_; }

inline void IDBatch::Engine::NumberAt(std::uint64_t index, char* number) const noexcept {
  // The group (place x second character x third digit) above the last six
  // digits, then those as two triples from a table, and the check digit
  // moved from the group's by the triples' shares of the sum.
  const auto small = static_cast<std::uint32_t>(index);
  const Group& group = groups_[small / SixDigits];
  const std::uint32_t six = small % SixDigits;
  const DigitTriple& high = DigitTriples[six / 1000];
  const DigitTriple& low = DigitTriples[six % 1000];
  std::memcpy(number, group.head.data(), 4);
  std::memcpy(number + 3, high.digits.data(), 4);
  std::memcpy(number + 6, low.digits.data(), 4);
  number[9] = CheckDigitOf[static_cast<std::size_t>(group.checkOfZeros + 20 -
                                                    high.highTerms - low.lowTerms)];
}

std::array<char, IDLength> IDBatch::Engine::Next() {
  if (options_.unique) {
    if (given_ >= capacity_) {
      throw std::out_of_range("all " + std::to_string(capacity_) +
                              " numbers of this batch have been given");
    }
    if (readyAt_ == readyCount_) {
      const std::uint64_t leftOver = capacity_ - given_;
      readyCount_ = leftOver < Ready ? static_cast<int>(leftOver) : Ready;
      readyAt_ = 0;
      UniqueNumbersAt(given_, std::span(ready_.data(), static_cast<std::size_t>(readyCount_)));
    }
    ++given_;
    return ready_[static_cast<std::size_t>(readyAt_++)];
  }
  std::array<char, IDLength> number;
  NumberAt(random_.Below(capacity_), number.data());
  ++given_;
  return number;
}

void IDBatch::Engine::NextMany(std::span<std::array<char, IDLength>> numbers) {
  if (options_.unique) {
    if (numbers.size() > capacity_ - given_) {
      throw std::out_of_range(std::to_string(numbers.size()) + " numbers asked, " +
                              std::to_string(capacity_ - given_) + " left in this batch");
    }
    // What Next() has worked out ahead comes first.
    const std::uint64_t buffered = static_cast<std::uint64_t>(readyCount_ - readyAt_);
    if (buffered > 0) {
      const std::size_t fromBuffer =
          static_cast<std::size_t>(std::min<std::uint64_t>(buffered, numbers.size()));
      std::copy_n(ready_.begin() + readyAt_, fromBuffer, numbers.begin());
      readyAt_ += static_cast<int>(fromBuffer);
      given_ += fromBuffer;
      numbers = numbers.subspan(fromBuffer);
    }
    UniqueNumbersAt(given_, numbers);
    given_ += numbers.size();
    return;
  }
  for (auto& number : numbers) NumberAt(random_.Below(capacity_), number.data());
  given_ += numbers.size();
}

void IDBatch::Engine::UniqueNumbersAt(std::uint64_t step,
                              std::span<std::array<char, IDLength>> numbers) const noexcept {
  UniqueNumbersAt(step, numbers.size(), reinterpret_cast<char*>(numbers.data()), IDLength);
}

template <int ColumnDigits>
void IDBatch::Engine::WriteWalked(const std::int32_t* rows, const std::int32_t* columns,
                          std::size_t count, char* out, std::size_t stride) const noexcept {
  // The row's characters, then the column's digits after them; the last
  // of those falls past the first eight bytes, and the check digit after it
  // comes from the row's and the column's shares of the sum.
  constexpr int RowCharacters = 9 - ColumnDigits;
  constexpr std::uint32_t RowsPerGroup = [] {
    std::uint32_t power = 1;
    for (int digit = 0; digit < 6 - ColumnDigits; ++digit) power *= 10;
    return power;
  }();
  const std::uint64_t* const groupHeads = groupHeads_.data();
  const std::uint64_t* const rowDigits = rowDigitWords_.data();
  const std::uint64_t* const tails = columnTails_.data();
  const auto writeOne = [&](std::size_t i, char* at) {
    const auto row = static_cast<std::uint32_t>(rows[i]);
    const std::uint64_t head = groupHeads[row / RowsPerGroup] + rowDigits[row % RowsPerGroup];
    const std::uint64_t tail = tails[static_cast<std::uint32_t>(columns[i])];
    if constexpr (RowCharacters >= 4) {
      // Overlapping stores in place of shifts and masks: the head's eight
      // bytes (the row's characters, then bytes the next stores cover),
      // the column's first four digits, and the last two characters.
      std::memcpy(at, &head, 8);
      const auto tail4 = static_cast<std::uint32_t>(tail);
      std::memcpy(at + RowCharacters, &tail4, 4);
    } else {
      const std::uint64_t first8 =
          (head & ((std::uint64_t{1} << (8 * RowCharacters)) - 1)) | (tail << (8 * RowCharacters));
      std::memcpy(at, &first8, 8);
    }
    std::memcpy(at + 8, LastTwoCharacters[(head + tail) >> ShareShift].data(), 2);
  };
  // Two at a time: half the loop's own steps.
  std::size_t i = 0;
  for (; i + 2 <= count; i += 2, out += 2 * stride) {
    writeOne(i, out);
    writeOne(i + 1, out + stride);
  }
  if (i < count) writeOne(i, out);
}

void IDBatch::Engine::UniqueNumbersAt(std::uint64_t step, std::size_t count, char* out,
                              std::size_t stride) const noexcept {
  if (packedOffsets_) {
    Walk<true>(step, count, out, stride);
  } else {
    Walk<false>(step, count, out, stride);
  }
}

template <bool Packed>
void IDBatch::Engine::Walk(std::uint64_t step, std::size_t count, char* out,
                   std::size_t stride) const noexcept {
  static_assert(FeistelRounds == 4, "the walk spells out four rounds");
  static_assert(std::endian::native == std::endian::little,
                "rows and columns are laid out as little-endian words");
  // Black and Rogaway's Feistel network on a product of two ranges: each
  // round adds a keyed hash of one half to the other modulo the other's
  // size, then the halves swap places (and sizes). Every round can be
  // undone, so it is a bijection of [0, rows_) x [0, columns_). The step
  // is the index to permute, as row and column.
  using Tables = RoundTables<Packed>;
  const std::uint32_t* const base = roundOffsets_.data();
  const auto rows = static_cast<std::int32_t>(rows_);
  const auto columns = static_cast<std::int32_t>(columns_);
  const Tables tables =
      Packed ? Tables{base, base + columns, base, base + columns, rows, columns}
             : Tables{base, base + columns, base + columns + rows, base + 2 * columns + rows,
                      rows, columns};
  // A stretch at a time, each round over the whole stretch: the rounds of
  // one index wait on each other's look-ups, those of many do not. 1024
  // indices keep both halves (8 KiB) in the first-level cache.
  constexpr std::size_t Stretch = 1024;
  std::array<std::int32_t, Stretch> a, b;
  auto row = static_cast<std::int32_t>(step / columns_);
  auto column = static_cast<std::int32_t>(step % columns_);
  while (count > 0) {
    const std::size_t n = std::min(count, Stretch);
    // Rounds 0 and 1, from the row and consecutive columns: a run of
    // columns within one row at a time, so that the loops have no branch
    // in them.
    for (std::size_t done = 0; done < n;) {
      const auto run = std::min(n - done, static_cast<std::size_t>(columns - column));
      const std::uint32_t* const offsets = tables.byColumn0 + column;
      std::int32_t* const rowsAt = a.data() + done;
      std::int32_t* const columnsAt = b.data() + done;
      for (std::size_t i = 0; i < run; ++i) {
        rowsAt[i] = AddModulo(row, Tables::Low(offsets[i]), rows);
      }
      for (std::size_t i = 0; i < run; ++i) {
        columnsAt[i] = AddModulo(column + static_cast<std::int32_t>(i),
                                 Tables::Low(tables.byRow1[rowsAt[i]]), columns);
      }
      done += run;
      column += static_cast<std::int32_t>(run);
      if (column == columns) {
        column = 0;
        ++row;
      }
    }
    LaterRounds(tables, a.data(), b.data(), n);
    switch (columnDigits_) {
      case 3: WriteWalked<3>(a.data(), b.data(), n, out, stride); break;
      case 4: WriteWalked<4>(a.data(), b.data(), n, out, stride); break;
      case 5: WriteWalked<5>(a.data(), b.data(), n, out, stride); break;
      default: WriteWalked<6>(a.data(), b.data(), n, out, stride); break;
    }
    out += n * stride;
    count -= n;
  }
}

IDBatch::IDBatch(BatchOptions options) : engine_(std::make_unique<Engine>(std::move(options))) {}
IDBatch::IDBatch(const IDBatch& other) : engine_(std::make_unique<Engine>(*other.engine_)) {}
IDBatch& IDBatch::operator=(const IDBatch& other) {
  if (this != &other) engine_ = std::make_unique<Engine>(*other.engine_);
  return *this;
}
IDBatch::IDBatch(IDBatch&&) noexcept = default;
IDBatch& IDBatch::operator=(IDBatch&&) noexcept = default;
IDBatch::~IDBatch() = default;

std::uint64_t IDBatch::Capacity() const noexcept { return engine_->Capacity(); }
std::array<char, IDLength> IDBatch::Next() { return engine_->Next(); }
void IDBatch::NextMany(std::span<std::array<char, IDLength>> numbers) {
  engine_->NextMany(numbers);
}
void IDBatch::UniqueNumbersAt(std::uint64_t step,
                              std::span<std::array<char, IDLength>> numbers) const noexcept {
  engine_->UniqueNumbersAt(step, numbers);
}
void IDBatch::UniqueNumbersAt(std::uint64_t step, std::size_t count, char* out,
                              std::size_t stride) const noexcept {
  engine_->UniqueNumbersAt(step, count, out, stride);
}

}  // namespace talvenor
