// Timings of the rules. Run: scripts/bench
// On the mixed corpus, the plain reference PlainCheckID is also reported as a
// multiple of CheckID's time in the same run: how much the fast path gains.
#include "mixed_corpus.hpp"
#include "talvenor/id_batch.hpp"
#include "talvenor/id_check.hpp"
#include "talvenor/id_generate.hpp"
#include "talvenor/internal/plain_check.hpp"
#include "talvenor/window_verdict.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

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


void BM_CheckID(benchmark::State& state, const char* text) {
  const std::string input = text;
  for (auto _ : state) {
    benchmark::DoNotOptimize(input.data());
    const talvenor::IDCheck check = talvenor::CheckID(input);
    benchmark::DoNotOptimize(check);
  }
}
BENCHMARK_CAPTURE(BM_CheckID, valid, "A123456789");
BENCHMARK_CAPTURE(BM_CheckID, bad_checksum, "A123456788");

void BM_WindowVerdict(benchmark::State& state, const char* text) {
  const std::string input = text;
  const long before = allocations.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(input.data());
    auto result = talvenor::WindowVerdictOf(input);
    benchmark::DoNotOptimize(result);
  }
  ReportAllocations(state, before);
}
BENCHMARK_CAPTURE(BM_WindowVerdict, valid, "A123456789");
BENCHMARK_CAPTURE(BM_WindowVerdict, bad_checksum, "A123456788");
BENCHMARK_CAPTURE(BM_WindowVerdict, wrong_length, "A1234");

// --- The mixed corpus ----------------------------------------------------

constexpr std::size_t CorpusLines = 100'000;

const std::vector<std::string>& Corpus() {
  static const std::vector<std::string> lines =
      talvenor::bench::MakeMixedCorpus(CorpusLines, 1);
  return lines;
}

// Heap allocations inside the timed loops only, per line.
void ReportPerLine(benchmark::State& state, long loopAllocations) {
  const auto lines = static_cast<double>(state.iterations()) *
                     static_cast<double>(Corpus().size());
  state.SetItemsProcessed(static_cast<std::int64_t>(lines));
  state.counters["allocs/line"] =
      benchmark::Counter(static_cast<double>(loopAllocations) / lines);
}

// Runs `check` on every line of the corpus in each iteration, counting the
// allocations made inside the timed loop. Each check hands its result to
// DoNotOptimize, so none of the work can be left out.
template <class Check>
void RunOverCorpus(benchmark::State& state, Check check) {
  const auto& lines = Corpus();
  long loopAllocations = 0;
  for (auto _ : state) {
    const long start = allocations.load(std::memory_order_relaxed);
    for (const std::string& line : lines) check(line);
    loopAllocations += allocations.load(std::memory_order_relaxed) - start;
  }
  ReportPerLine(state, loopAllocations);
}

// The plain reference, as the rules read.
void BM_Mixed_PlainCheckID(benchmark::State& state) {
  RunOverCorpus(state, [](const std::string& line) {
    const talvenor::IDCheck check = talvenor::PlainCheckID(line);
    benchmark::DoNotOptimize(check);
  });
}
BENCHMARK(BM_Mixed_PlainCheckID);

void BM_Mixed_CheckID(benchmark::State& state) {
  RunOverCorpus(state, [](const std::string& line) {
    const talvenor::IDCheck check = talvenor::CheckID(line);
    benchmark::DoNotOptimize(check);
  });
}
BENCHMARK(BM_Mixed_CheckID);

void BM_Mixed_WindowVerdict(benchmark::State& state) {
  RunOverCorpus(state, [](const std::string& line) {
    const talvenor::WindowVerdict result = talvenor::WindowVerdictOf(line);
    benchmark::DoNotOptimize(result.outcome);
  });
}
BENCHMARK(BM_Mixed_WindowVerdict);

// Prints, after the usual table, each mixed-corpus benchmark's CPU time as a
// ratio to the bare loop's in the same run (medians when repeated). CPU
// time, because on a shared machine wall time also counts other programs.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only for a terminal, so that logs stay plain text.
  RatioReporter()
      : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string name = run.benchmark_name();
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") {
        continue;
      }
      // A median replaces the single runs' times of the same benchmark.
      const bool median = run.run_type == Run::RT_Aggregate;
      const std::string base = run.run_name.function_name;
      if (median || medianSeen_.count(base) == 0) {
        times_[base] = run.GetAdjustedCPUTime();
      }
      if (median) medianSeen_.insert(base);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    const auto fast = times_.find("BM_Mixed_CheckID");
    if (fast == times_.end() || fast->second <= 0) return;
    std::printf("\nTime as a multiple of CheckID's on the mixed corpus, same run%s:\n",
                medianSeen_.empty() ? "" : " (medians)");
    for (const char* name : {"BM_Mixed_PlainCheckID", "BM_Mixed_WindowVerdict"}) {
      const auto found = times_.find(name);
      if (found == times_.end()) continue;
      std::printf("  %-20s %.2fx\n", name + 3, found->second / fast->second);
    }
  }

 private:
  std::map<std::string, double> times_;
  std::set<std::string> medianSeen_;
};

void BM_GenerateRandomID(benchmark::State& state) {
  const long before = allocations.load();
  for (auto _ : state) {
    auto number = talvenor::GenerateRandomID(5, talvenor::Gender::Female);
    benchmark::DoNotOptimize(number);
  }
  ReportAllocations(state, before);
}
BENCHMARK(BM_GenerateRandomID);

// A unique batch of national numbers (440 million of them), read a stretch
// at a time as talvenor-cli generate --unique reads it.
void BM_UniqueBatchWalk(benchmark::State& state) {
  talvenor::BatchOptions options;
  options.seed = 1;
  options.unique = true;
  const talvenor::IDBatch batch(options);
  std::vector<std::array<char, talvenor::IDLength>> numbers(16384);
  std::uint64_t step = 0;
  const long before = allocations.load();
  for (auto _ : state) {
    batch.UniqueNumbersAt(step, numbers);
    benchmark::DoNotOptimize(numbers.data());
    step = (step + numbers.size()) % (batch.Capacity() - numbers.size());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(numbers.size()));
  ReportAllocations(state, before);
}
BENCHMARK(BM_UniqueBatchWalk);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
