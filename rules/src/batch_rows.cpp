#include "talvenor/batch_rows.hpp"

#include "talvenor/check_digit.hpp"

#include <algorithm>

namespace talvenor {

namespace {

// Invalid rows take their reasons in turn, in this order.
constexpr std::array InvalidReasons = {
    IDReason::Empty,   IDReason::WrongLength,      IDReason::BadLetter,
    IDReason::BadForm, IDReason::ImpossibleSecond, IDReason::BadChecksum};

// Mixed into the seed for the draws that spoil numbers, so that they do not
// follow the batch's own stream.
constexpr std::uint64_t SpoilerSeedMix = 0x9E3779B97F4A7C15u;

char Digit(std::uint64_t value) { return static_cast<char>('0' + value); }

}  // namespace

BatchRows::BatchRows(const BatchRequest& request)
    : batch_(OpenBatch(request)),
      count_(request.count),
      share_(request.invalidShare),
      spoiler_(request.options.seed ^ SpoilerSeedMix) {}

std::optional<BatchRow> BatchRows::Next() {
  if (given_ == count_) return std::nullopt;
  ++given_;
  const std::array<char, IDLength> number = batch_.Next();
  // Spread the invalid ones evenly: one each time the running share
  // passes a whole number.
  const auto invalidDue =
      share_ ? static_cast<std::uint64_t>(static_cast<double>(given_) * *share_) : 0;
  if (invalidDue > invalidSoFar_) {
    ++invalidSoFar_;
    const IDReason reason = InvalidReasons[nextReason_];
    nextReason_ = (nextReason_ + 1) % InvalidReasons.size();
    Spoil(number, reason);
    return BatchRow{std::string_view(text_.data(), textSize_), reason};
  }
  std::copy(number.begin(), number.end(), text_.begin());
  textSize_ = IDLength;
  return BatchRow{std::string_view(text_.data(), textSize_), IDReason::Ok};
}

void BatchRows::Spoil(const std::array<char, IDLength>& number, IDReason reason) {
  char* const text = text_.data();
  std::copy(number.begin(), number.end(), text);
  textSize_ = IDLength;
  SeededRandom& random = spoiler_;
  switch (reason) {
    case IDReason::Empty:
      textSize_ = 0;
      return;
    case IDReason::WrongLength:
      if (random.Below(2) == 0) {
        --textSize_;
      } else {
        text[textSize_++] = Digit(random.Below(10));
      }
      return;
    case IDReason::BadLetter:
      text[0] = Digit(random.Below(10));
      return;
    case IDReason::BadForm: {
      const auto position = static_cast<std::size_t>(1 + random.Below(9));
      // The second character may be A-D: put a letter past D there.
      text[position] = position == 1 ? static_cast<char>('E' + random.Below(22))
                                     : static_cast<char>('A' + random.Below(26));
      return;
    }
    case IDReason::ImpossibleSecond: {
      static constexpr char Impossible[] = {'0', '3', '4', '5', '6', '7'};
      text[1] = Impossible[random.Below(6)];
      // The check digit made true again, so that only the second character
      // is wrong.
      text[9] = Digit(static_cast<std::uint64_t>(*CheckDigit(std::string_view(text, 9))));
      return;
    }
    case IDReason::BadChecksum:
      text[9] = Digit((static_cast<std::uint64_t>(text[9] - '0') + 1 + random.Below(9)) % 10);
      return;
    case IDReason::Ok:
      return;
  }
}

}  // namespace talvenor
