#include "generate_command.hpp"

#include "chunks_in_order.hpp"
#include "command_error.hpp"
#include "progress.hpp"
#include "second_thread.hpp"

#include "talvenor/id_batch.hpp"
#include "talvenor/id_generate.hpp"
#include "talvenor/region_letters.hpp"
#include "talvenor/seeded_random.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <random>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace talvenor::cli {

namespace {

// Invalid numbers take their reasons in turn, in this order.
constexpr std::array InvalidReasons = {
    IDReason::Empty,   IDReason::WrongLength,      IDReason::BadLetter,
    IDReason::BadForm, IDReason::ImpossibleSecond, IDReason::BadChecksum};

// Mixed into the seed for the draws that spoil numbers, so that they do not
// follow the batch's own stream.
constexpr std::uint64_t SpoilerSeedMix = 0x9E3779B97F4A7C15u;

char Digit(std::uint64_t value) { return static_cast<char>('0' + value); }

// Turns a valid number into one that fails for exactly `reason`.
std::string Spoil(const std::array<char, IDLength>& number, IDReason reason,
                  SeededRandom& random) {
  std::string text(number.begin(), number.end());
  switch (reason) {
    case IDReason::Empty:
      return {};
    case IDReason::WrongLength:
      if (random.Below(2) == 0) {
        text.pop_back();
      } else {
        text.push_back(Digit(random.Below(10)));
      }
      return text;
    case IDReason::BadLetter:
      text[0] = Digit(random.Below(10));
      return text;
    case IDReason::BadForm: {
      const auto position = static_cast<std::size_t>(1 + random.Below(9));
      // The second character may be A-D: put a letter past D there.
      text[position] = position == 1
                           ? static_cast<char>('E' + random.Below(22))
                           : static_cast<char>('A' + random.Below(26));
      return text;
    }
    case IDReason::ImpossibleSecond: {
      static constexpr char Impossible[] = {'0', '3', '4', '5', '6', '7'};
      const char second = Impossible[random.Below(6)];
      // Keep the checksum true, so that only the second character is wrong:
      // it weighs 8, as A-D weigh their letter code's units digit (0-3).
      const int before = text[1] >= 'A' ? text[1] - 'A' : text[1] - '0';
      const int after = second - '0';
      const int check = text[9] - '0';
      text[1] = second;
      text[9] = static_cast<char>('0' + ((check - 8 * (after - before)) % 10 + 10) % 10);
      return text;
    }
    case IDReason::BadChecksum:
      text[9] = Digit((static_cast<std::uint64_t>(text[9] - '0') + 1 + random.Below(9)) % 10);
      return text;
    case IDReason::Ok:
      break;
  }
  return text;
}

}  // namespace

std::vector<int> PlacesOfOption(const std::string& value, IDKind kind) {
  const std::vector<int> matching = PlacesNamed(value);
  if (matching.empty()) {
    throw CommandError(value.size() == 1
                           ? "--place: \"" + value + "\" is not a region letter"
                           : "--place: no place is named \"" + value + "\"");
  }
  std::vector<int> issued;
  for (const int place : matching) {
    if (IsLetterIssuedFor(place, kind)) issued.push_back(place);
  }
  return issued.empty() ? matching : issued;
}

double ParseRate(const std::string& text) {
  std::string_view digits = text;
  const bool percent = !digits.empty() && digits.back() == '%';
  if (percent) digits.remove_suffix(1);
  double rate = 0;
  const auto* end = digits.data() + digits.size();
  const auto result = std::from_chars(digits.data(), end, rate);
  if (result.ec != std::errc() || result.ptr != end) {
    throw CommandError("--invalid: \"" + text + "\" is not a rate (e.g. 0.1 or 10%)");
  }
  if (percent) rate /= 100;
  if (!(rate >= 0 && rate <= 1)) {
    throw CommandError("--invalid: the rate must lie between 0 and 1 (0% and 100%)");
  }
  return rate;
}

int RunGenerate(const GenerateOptions& options, OutputBuffer& out) {
  BatchOptions batchOptions;
  const auto kind = ParseKind(options.kind);
  if (!kind) {
    throw CommandError("--kind: \"" + options.kind +
                       "\" is none of national, resident, resident-old");
  }
  batchOptions.kind = *kind;
  for (const std::string& place : options.places) {
    for (const int position : PlacesOfOption(place, *kind)) {
      batchOptions.places.push_back(position);
    }
  }
  if (options.gender != "any") {
    batchOptions.gender = ParseGender(options.gender);
    if (!batchOptions.gender) {
      throw CommandError("--gender: \"" + options.gender + "\" is none of male, female, any");
    }
  }
  if (options.category) {
    batchOptions.category = ParseCategory(*options.category);
    if (!batchOptions.category) {
      throw CommandError("--category: unknown category \"" + *options.category + "\"");
    }
  }
  batchOptions.seed = options.seed ? *options.seed
                                   : (std::uint64_t{std::random_device{}()} << 32) ^
                                         std::random_device{}();
  batchOptions.unique = options.unique;
  const double rate = options.invalidRate ? ParseRate(*options.invalidRate) : 0.0;

  std::optional<IDBatch> batch;
  try {
    batch.emplace(batchOptions);
  } catch (const std::invalid_argument& error) {
    throw CommandError(error.what());
  }
  if (options.unique && options.count > batch->Capacity()) {
    throw CommandError("--unique: these options allow " +
                       GroupedDigits(batch->Capacity()) + " distinct numbers, not " +
                       GroupedDigits(options.count));
  }

  static constexpr std::string_view Columns[] = {"id", "valid", "reason"};
  const bool labelled = options.invalidRate.has_value();
  RowWriter rows(out, options.format,
                 {std::begin(Columns), labelled ? std::end(Columns) : std::begin(Columns) + 1});
  rows.Header();
  SeededRandom spoiler(batchOptions.seed ^ SpoilerSeedMix);
  Progress progress("generate", "numbers");
  progress.SetTotal(options.count);
  std::uint64_t invalidSoFar = 0;
  std::size_t nextReason = 0;
  if (!labelled) {
    // Rows of the id alone, written a chunk at a time from slabs of ready
    // rows: the text around the ids is put in once, and only the ids change.
    // The text comes as arrays, so that every copy has a size known when
    // compiling and none is a call. (Slabs are made at their full size at
    // once, as each fresh page costs.)
    const auto writeRows = [&]<std::size_t BeforeSize, std::size_t AfterSize>(
                               const char (&beforeText)[BeforeSize],
                               const char (&afterText)[AfterSize]) {
      // Without the arrays' closing NULs.
      constexpr std::size_t Before = BeforeSize - 1;
      constexpr std::size_t After = AfterSize - 1;
      constexpr std::size_t RowBytes = Before + IDLength + After;
      constexpr std::size_t ChunkRows = 8192;
      const auto slabRows =
          static_cast<std::size_t>(std::min<std::uint64_t>(options.count, ChunkRows));
      std::string slab(slabRows * RowBytes, '\0');
      for (std::size_t row = 0; row < slabRows; ++row) {
        std::memcpy(slab.data() + row * RowBytes, beforeText, Before);
        std::memcpy(slab.data() + row * RowBytes + Before + IDLength, afterText, After);
      }
      const auto rowsOf = [&](std::uint64_t chunk) {
        return static_cast<std::size_t>(
            std::min<std::uint64_t>(options.count - chunk * ChunkRows, ChunkRows));
      };
      const std::uint64_t chunks = (options.count + ChunkRows - 1) / ChunkRows;
      const auto writeOut = [&](std::uint64_t chunk, const std::string& rows) {
        out.WriteThrough(std::string_view(rows.data(), rowsOf(chunk) * RowBytes));
        const std::uint64_t done = chunk * ChunkRows + rowsOf(chunk);
        progress.TickBlock(done, done);
      };
      if (!options.unique) {
        std::vector<std::array<char, IDLength>> numbers(slabRows);
        for (std::uint64_t chunk = 0; chunk < chunks; ++chunk) {
          const std::span drawn(numbers.data(), rowsOf(chunk));
          batch->NextMany(drawn);
          for (std::size_t row = 0; row < drawn.size(); ++row) {
            std::memcpy(slab.data() + row * RowBytes + Before, drawn[row].data(), IDLength);
          }
          writeOut(chunk, slab);
        }
        return;
      }
      // A unique walk can be read at any step, and writes its numbers
      // straight into the rows: chunks are filled on both threads into a
      // few slabs, and written out in order.
      constexpr std::size_t Slabs = 4;
      std::vector<std::string> slabs(Slabs, slab);
      SecondThread second;
      FillAndDrainInOrder(
          second, chunks, Slabs,
          [&](std::uint64_t chunk, std::size_t slot) {
            batch->UniqueNumbersAt(chunk * ChunkRows, rowsOf(chunk),
                                   slabs[slot].data() + Before, RowBytes);
          },
          [&](std::uint64_t chunk, std::size_t slot) { writeOut(chunk, slabs[slot]); });
    };
    if (options.format == OutputFormat::Jsonl) {
      writeRows("{\"id\":\"", "\"}\n");
    } else {
      writeRows("", "\n");
    }
  } else {
    for (std::uint64_t i = 0; i < options.count; ++i) {
      const std::array<char, IDLength> number = batch->Next();
      const std::string_view id(number.data(), number.size());
      // Spread the invalid ones evenly: one each time the running share
      // passes a whole number.
      const auto invalidDue = static_cast<std::uint64_t>(static_cast<double>(i + 1) * rate);
      rows.Begin();
      if (invalidDue > invalidSoFar) {
        ++invalidSoFar;
        const IDReason reason = InvalidReasons[nextReason];
        nextReason = (nextReason + 1) % InvalidReasons.size();
        rows.Text(Spoil(number, reason, spoiler));
        rows.Bool(false);
        rows.Text(ReasonName(reason));
      } else {
        rows.Text(id);
        rows.Bool(true);
        rows.Text(ReasonName(IDReason::Ok));
      }
      rows.End();
      progress.Tick(i + 1, i + 1);
    }
  }
  progress.Finish();
  out.Flush();
  return ExitAllGood;
}

}  // namespace talvenor::cli
