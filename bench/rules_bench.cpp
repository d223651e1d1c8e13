// Timings of the rules. Run: scripts/bench
#include "talvenor/id_generate.hpp"
#include "talvenor/id_verify.hpp"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace {
std::atomic<long> allocations{0};
}  // namespace

// Counts heap allocations, so the benchmarks can report them per call.
// GCC cannot see that new and delete below are a pair over malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

void ReportAllocations(benchmark::State& state, long before) {
  state.counters["allocs"] = benchmark::Counter(
      static_cast<double>(allocations.load() - before),
      benchmark::Counter::kAvgIterations);
}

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
  const long before = allocations.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(input.data());
    auto result = talvenor::VerifyID(input);
    benchmark::DoNotOptimize(result);
  }
  ReportAllocations(state, before);
}
BENCHMARK_CAPTURE(BM_VerifyID, valid, "A123456789");
BENCHMARK_CAPTURE(BM_VerifyID, bad_checksum, "A123456788");
BENCHMARK_CAPTURE(BM_VerifyID, wrong_length, "A1234");

void BM_GenerateRandomID(benchmark::State& state) {
  const long before = allocations.load();
  for (auto _ : state) {
    auto number = talvenor::GenerateRandomID(5, talvenor::Gender::Female);
    benchmark::DoNotOptimize(number);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_GenerateRandomID);

}  // namespace

BENCHMARK_MAIN();
