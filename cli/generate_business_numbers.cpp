#include "generate_business_numbers.hpp"

#include "io/command_error.hpp"
#include "io/progress.hpp"

#include "talvenor/batch_arguments.hpp"
#include "talvenor/business_number.hpp"

#include <random>
#include <string>
#include <string_view>

namespace talvenor::cli {

int RunGenerateBusinessNumbers(const GenerateOptions& options, bool legacyOnly, OutputBuffer& out) {
  std::uint64_t count = 0;
  std::uint64_t seed = 0;
  try {
    count = ParseCountArgument(options.count);
    seed = options.seed ? ParseSeedArgument(*options.seed)
                        : (std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}();
  } catch (const BatchArgumentError& error) {
    throw CommandError("--" + error.argument() + ": " + error.problem());
  }
  static constexpr std::string_view Columns[] = {"id"};
  RowWriter rows(out, options.format, {std::begin(Columns), std::end(Columns)});
  if (options.header) rows.Header();
  Progress progress("generate", "numbers");
  progress.SetTotal(count);
  BusinessNumberGenerator generator(seed, legacyOnly);
  for (std::uint64_t done = 1; done <= count; ++done) {
    const auto number = generator.Next();
    rows.Begin();
    rows.Text(std::string_view(number.data(), number.size()));
    rows.End();
    progress.Tick(done, done);
  }
  progress.Finish();
  out.Flush();
  return ExitAllGood;
}

}  // namespace talvenor::cli
