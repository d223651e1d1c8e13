// A reproducible corpus of typed numbers as bulk data holds them: 40 %
// valid, 20 % one digit off, 15 % valid but with a lower-case letter, 15 %
// breaking the form, 10 % of the wrong length. The benchmarks and
// make_corpus share it.
#pragma once

#include "talvenor/seeded_random.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace talvenor::bench {

class MixedCorpus {
 public:
  explicit MixedCorpus(std::uint64_t seed) noexcept : random_(seed) {}

  // The next line, without a line ending.
  std::string Next();

 private:
  // A valid number of any kind: most national, some resident of either
  // form.
  std::string ValidNumber();

  SeededRandom random_;
};

// `count` lines of the corpus for `seed`.
std::vector<std::string> MakeMixedCorpus(std::size_t count,
                                         std::uint64_t seed);

}  // namespace talvenor::bench
