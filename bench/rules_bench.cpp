// Timings of the rules. Run: scripts/bench
#include "talvenor/id_generate.hpp"
#include "talvenor/id_verify.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The yardstick for the two tests: one pass over ten bytes.
void BM_PlainLoopOverTenBytes(benchmark::State& state) {
  std::string text = "A123456789";
  for (auto _ : state) {
    benchmark::DoNotOptimize(text.data());
    int sum = 0;
    for (int i = 0; i < 10; ++i) sum += text[i];
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_PlainLoopOverTenBytes);

void BM_FormatAndChecksumTests(benchmark::State& state) {
  std::string text = "A123456789";
  for (auto _ : state) {
    benchmark::DoNotOptimize(text.data());
    const bool valid =
        talvenor::IsValidIDFormat(text) && talvenor::IsValidIDChecksum(text);
    benchmark::DoNotOptimize(valid);
  }
}
BENCHMARK(BM_FormatAndChecksumTests);

void BM_VerifyID(benchmark::State& state, const char* text) {
  const std::string input = text;
  for (auto _ : state) {
    benchmark::DoNotOptimize(input.data());
    auto result = talvenor::VerifyID(input);
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK_CAPTURE(BM_VerifyID, valid, "A123456789");
BENCHMARK_CAPTURE(BM_VerifyID, bad_checksum, "A123456788");
BENCHMARK_CAPTURE(BM_VerifyID, wrong_length, "A1234");

void BM_GenerateRandomID(benchmark::State& state) {
  for (auto _ : state) {
    auto number = talvenor::GenerateRandomID(5, talvenor::Gender::Female);
    benchmark::DoNotOptimize(number);
  }
}
BENCHMARK(BM_GenerateRandomID);

}  // namespace

BENCHMARK_MAIN();
