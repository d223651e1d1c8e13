#include "generate_command.hpp"

#include "io/command_error.hpp"
#include "io/half_relay.hpp"
#include "io/progress.hpp"
#include "io/second_thread.hpp"

#include "talvenor/batch_rows.hpp"
#include "talvenor/id_batch.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <span>
#include <string_view>
#include <vector>

namespace talvenor::cli {

namespace {

// The rules' message with the option's own name: "--place: ...".
CommandError OptionError(const BatchArgumentError& error) {
  std::string message = "--" + error.argument() + ": " + error.problem();
  if (error.argument() == PlaceArgument) {
    message += " (talvenor-cli places lists every letter and name)";
  }
  return CommandError(message);
}

}  // namespace

BatchRequest RequestOf(const GenerateOptions& options) {
  try {
    BatchRequest request;
    request.count = ParseCountArgument(options.count);
    BatchOptions& batch = request.options;
    batch.kind = ParseKindArgument(options.kind);
    for (const std::string& place : options.places) {
      for (const int position : ParsePlaceArgument(place, batch.kind)) {
        batch.places.push_back(position);
      }
    }
    batch.gender = ParseGenderArgument(options.gender);
    if (options.category) batch.category = ParseCategoryArgument(*options.category);
    batch.seed = options.seed ? ParseSeedArgument(*options.seed)
                              : (std::uint64_t{std::random_device{}()} << 32) ^
                                    std::random_device{}();
    batch.unique = options.unique;
    if (options.invalidRate) request.invalidShare = ParseInvalidArgument(*options.invalidRate);
    return request;
  } catch (const BatchArgumentError& error) {
    throw OptionError(error);
  }
}

int RunGenerate(const GenerateOptions& options, OutputBuffer& out) {
  const BatchRequest request = RequestOf(options);
  std::optional<BatchRows> batchRows;
  try {
    batchRows.emplace(request);
  } catch (const BatchArgumentError& error) {
    throw OptionError(error);
  }
  const std::uint64_t count = request.count;
  IDBatch* const batch = &batchRows->batch();

  static constexpr std::string_view Columns[] = {"id", "valid", "reason"};
  const bool labelled = batchRows->labelled();
  RowWriter rows(out, options.format,
                 {std::begin(Columns), labelled ? std::end(Columns) : std::begin(Columns) + 1});
  if (options.header) rows.Header();
  Progress progress("generate", "numbers");
  progress.SetTotal(count);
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
      constexpr std::size_t ChunkRows = 32768;
      const auto slabRows =
          static_cast<std::size_t>(std::min<std::uint64_t>(count, ChunkRows));
      std::string slab(slabRows * RowBytes, '\0');
      for (std::size_t row = 0; row < slabRows; ++row) {
        std::memcpy(slab.data() + row * RowBytes, beforeText, Before);
        std::memcpy(slab.data() + row * RowBytes + Before + IDLength, afterText, After);
      }
      const auto rowsOf = [&](std::uint64_t chunk) {
        return static_cast<std::size_t>(
            std::min<std::uint64_t>(count - chunk * ChunkRows, ChunkRows));
      };
      // (count + ChunkRows - 1) would overflow near 2^64.
      const std::uint64_t chunks = count / ChunkRows + (count % ChunkRows != 0 ? 1 : 0);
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
      // straight into the rows: each piece of two chunks is filled half
      // here and half on the second thread, into one of two slabs, and
      // written out here while the second thread fills its half of the
      // next piece.
      const auto fill = [&](std::uint64_t chunk, std::string& rows) {
        batch->UniqueNumbersAt(chunk * ChunkRows, rowsOf(chunk), rows.data() + Before,
                               RowBytes);
      };
      std::array<std::array<std::string, 2>, 2> slabs{{{slab, slab}, {slab, slab}}};
      SecondThread second;
      HalfRelay relay(second);
      // Piece p is chunks 2p (here) and 2p + 1 (there, when there is one).
      const std::uint64_t pieces = chunks / 2 + chunks % 2;
      const auto handTheirs = [&](std::uint64_t piece) {
        if (2 * piece + 1 >= chunks) return false;
        relay.Hand([&fill, &slabs, piece] { fill(2 * piece + 1, slabs[piece % 2][1]); });
        return true;
      };
      bool theirsRunning = pieces > 0 && handTheirs(0);
      for (std::uint64_t piece = 0; piece < pieces; ++piece) {
        auto& [mine, theirs] = slabs[piece % 2];
        fill(2 * piece, mine);
        const bool hadTheirs = theirsRunning;
        if (theirsRunning) relay.Finish();
        theirsRunning = piece + 1 < pieces && handTheirs(piece + 1);
        writeOut(2 * piece, mine);
        if (hadTheirs) writeOut(2 * piece + 1, theirs);
      }
    };
    if (options.format == OutputFormat::Jsonl) {
      writeRows("{\"id\":\"", "\"}\n");
    } else {
      writeRows("", "\n");
    }
  } else {
    while (const std::optional<BatchRow> row = batchRows->Next()) {
      rows.Begin();
      rows.Text(row->text);
      rows.Bool(row->valid());
      rows.Text(ReasonName(row->reason));
      rows.End();
      progress.Tick(batchRows->given(), batchRows->given());
    }
  }
  progress.Finish();
  out.Flush();
  return ExitAllGood;
}

}  // namespace talvenor::cli
