#include "generate_command.hpp"

#include "io/command_error.hpp"
#include "io/progress.hpp"

#include "talvenor/batch_arguments.hpp"
#include "talvenor/batch_rows.hpp"
#include "talvenor/id_batch.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <span>
#include <string>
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
    BatchArguments arguments;
    arguments.Set(CountArgument, options.count);
    arguments.Set(KindArgument, options.kind);
    for (const std::string& place : options.places) arguments.Set(PlaceArgument, place);
    arguments.Set(GenderArgument, options.gender);
    if (options.category) arguments.Set(CategoryArgument, *options.category);
    if (options.seed) {
      arguments.Set(SeedArgument, *options.seed);
    } else {
      // Without --seed, a seed from the system's random source.
      const std::uint64_t drawn =
          (std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();
      arguments.Set(SeedArgument, std::to_string(drawn));
    }
    arguments.Set(UniqueArgument, options.unique ? "true" : "false");
    if (options.invalidRate) arguments.Set(InvalidArgument, *options.invalidRate);
    return arguments.Request();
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
    // Rows of the id alone, written a chunk at a time from a slab of ready
    // rows: the text around the ids is put in once, and only the ids change.
    // The text comes as arrays, so that every copy has a size known when
    // compiling and none is a call.
    const auto writeRows = [&]<std::size_t BeforeSize, std::size_t AfterSize>(
                               const char (&beforeText)[BeforeSize],
                               const char (&afterText)[AfterSize]) {
      // Without the arrays' closing NULs.
      constexpr std::size_t Before = BeforeSize - 1;
      constexpr std::size_t After = AfterSize - 1;
      constexpr std::size_t RowBytes = Before + IDLength + After;
      constexpr std::size_t ChunkRows = 16384;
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
      const auto writeOut = [&](std::uint64_t chunk, const std::string& text) {
        out.WriteThrough(std::string_view(text.data(), rowsOf(chunk) * RowBytes));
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
      // A unique walk writes its numbers straight into the rows.
      for (std::uint64_t chunk = 0; chunk < chunks; ++chunk) {
        batch->UniqueNumbersAt(chunk * ChunkRows, rowsOf(chunk), slab.data() + Before, RowBytes);
        writeOut(chunk, slab);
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
