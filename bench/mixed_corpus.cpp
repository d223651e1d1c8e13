#include "mixed_corpus.hpp"

#include "talvenor/id_generate.hpp"
#include "talvenor/places.hpp"

namespace talvenor::bench {

std::string MixedCorpus::ValidNumber() {
  const int place = static_cast<int>(random_.Below(RegionCount));
  const auto gender = random_.Below(2) == 0 ? Gender::Male : Gender::Female;
  // 70 % national, 20 % new-form resident, 10 % old-form resident.
  const std::uint64_t kindDraw = random_.Below(10);
  const IDKind kind = kindDraw < 7   ? IDKind::National
                      : kindDraw < 9 ? IDKind::Resident
                                     : IDKind::ResidentOld;
  std::optional<ResidentCategory> category;
  if (kind == IDKind::ResidentOld && random_.Below(2) == 0) {
    category = ResidentCategory::Foreign;
  }
  const char second = SecondCharacter(kind, gender, category);
  const auto body = static_cast<std::uint32_t>(random_.Below(10'000'000));
  const auto number = ComposeNumber(place, second, body);
  return std::string(number.data(), number.size());
}

std::string MixedCorpus::Next() {
  std::string number = ValidNumber();
  const std::uint64_t share = random_.Below(100);
  if (share < 40) return number;
  if (share < 60) {
    // One digit of the eight after the second character changed.
    const auto at = static_cast<std::size_t>(2 + random_.Below(8));
    const auto shift = static_cast<int>(1 + random_.Below(9));
    number[at] = static_cast<char>('0' + (number[at] - '0' + shift) % 10);
    return number;
  }
  if (share < 75) {
    number[0] = static_cast<char>(number[0] - 'A' + 'a');
    return number;
  }
  if (share < 90) {
    // A character that no position allows: punctuation, a space, or a
    // letter where a digit belongs.
    static constexpr char Breakers[] = " -/.xOZ";
    const auto at = static_cast<std::size_t>(random_.Below(10));
    char breaker = Breakers[random_.Below(sizeof Breakers - 1)];
    if (at == 0 && breaker >= 'A') breaker = '1';
    number[at] = breaker;
    return number;
  }
  // Nine or eleven characters.
  if (random_.Below(2) == 0) {
    number.pop_back();
  } else {
    number.push_back(static_cast<char>('0' + random_.Below(10)));
  }
  return number;
}

std::vector<std::string> MakeMixedCorpus(std::size_t count,
                                         std::uint64_t seed) {
  MixedCorpus corpus(seed);
  std::vector<std::string> lines;
  lines.reserve(count);
  for (std::size_t i = 0; i < count; ++i) lines.push_back(corpus.Next());
  return lines;
}

}  // namespace talvenor::bench
