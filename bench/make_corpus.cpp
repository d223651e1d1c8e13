// Writes the benchmarks' mixed corpus: make_corpus N [SEED] prints N lines
// (default seed 1) to standard output.
#include "mixed_corpus.hpp"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

bool ParseCount(std::string_view text, std::uint64_t& value) {
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return error == std::errc() && stop == end && !text.empty();
}

}  // namespace

int main(int argc, char* argv[]) {
  std::uint64_t count = 0;
  std::uint64_t seed = 1;
  if (argc < 2 || argc > 3 || !ParseCount(argv[1], count) ||
      (argc == 3 && !ParseCount(argv[2], seed))) {
    std::fprintf(stderr, "usage: make_corpus N [SEED]\n");
    return 2;
  }
  talvenor::bench::MixedCorpus corpus(seed);
  std::string line;
  for (std::uint64_t i = 0; i < count; ++i) {
    line = corpus.Next();
    line.push_back('\n');
    if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size()) {
      std::perror("make_corpus");
      return 1;
    }
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}
