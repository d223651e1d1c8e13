// The rules' check over the lines of a file held in memory, counted by
// result as talvenor-cli verify --summary counts them: the floor that
// scripts/bench-cli holds --summary to. Reads the file whole, then prints
// the median time of five passes over its lines, in seconds; the reading
// is not timed (scripts/bench-cli times wc -l for that).
//   check_in_memory FILE
#include "talvenor/internal/check_tables.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: check_in_memory FILE\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    at = end + 1;
  }
  std::vector<double> seconds;
  std::uint64_t invalid = 0;
  for (int pass = 0; pass < 5; ++pass) {
    std::array<std::uint64_t, talvenor::PossibleResultCount> counts{};
    const auto start = std::chrono::steady_clock::now();
    for (const std::string_view line : lines) ++counts[talvenor::InlineCheckResultIndex(line)];
    const auto stop = std::chrono::steady_clock::now();
    seconds.push_back(std::chrono::duration<double>(stop - start).count());
    invalid = 0;
    for (std::size_t result = 0; result < counts.size(); ++result) {
      if (!talvenor::ResultAt(static_cast<talvenor::ResultIndex>(result)).valid()) {
        invalid += counts[result];
      }
    }
  }
  std::sort(seconds.begin(), seconds.end());
  std::printf("%zu lines, %llu invalid, %.6f s\n", lines.size(),
              static_cast<unsigned long long>(invalid), seconds[seconds.size() / 2]);
  return 0;
}
