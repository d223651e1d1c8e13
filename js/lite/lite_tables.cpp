// Writes the tables of the package's plain-JavaScript entry (talvenor/lite)
// as JavaScript, read from the rules, so that the rules stay their one
// home: what each first and second character adds to the weighted sum and
// which kind a second character names (from CheckDigit and KindNamedBy),
// the reasons' names and messages (ReasonMessage), and what normalising drops,
// folds and trims (from Normalise).
//   talvenor_lite_tables > lite-tables.js
#include "talvenor/check_digit.hpp"
#include "talvenor/id_kinds.hpp"
#include "talvenor/normalise.hpp"
#include "talvenor/window_verdict.hpp"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

std::string Json(std::string_view text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "'";
}

// What the first two characters add to the sum, mod 10: the check digit
// of the pair followed by seven zeros brings that to a multiple of 10.
std::optional<int> PairSum(char first, char second) {
  const std::optional<int> digit = talvenor::CheckDigit(std::string{first, second} + "0000000");
  if (!digit) return std::nullopt;
  return (10 - *digit) % 10;
}

std::string Utf8(char32_t point) {
  std::string out;
  if (point < 0x80) {
    out.push_back(static_cast<char>(point));
  } else if (point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (point >> 6)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else if (point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  }
  return out;
}

}  // namespace

int main() {
  std::printf("// Made by talvenor_lite_tables from Talvenor's rules; do not edit.\n");
  // LETTER_SUMS[letter - 'A']; SECOND_SUMS[code of the second character]:
  // -1 where the form has no such character.
  std::printf("const LETTER_SUMS = [");
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::printf("%s%d", letter == 'A' ? "" : ",", PairSum(letter, '0').value_or(-1));
  }
  std::printf("];\nconst SECOND_SUMS = [");
  const int base = *PairSum('A', '0');
  int lastSecond = 0;
  for (int code = 0; code < 128; ++code) {
    if (PairSum('A', static_cast<char>(code))) lastSecond = code;
  }
  for (int code = 0; code <= lastSecond; ++code) {
    const std::optional<int> sum = PairSum('A', static_cast<char>(code));
    std::printf("%s%d", code == 0 ? "" : ",", sum ? (*sum - base + 10) % 10 : -1);
  }
  // SECOND_KINDS[code]: [kind, gender] that the second character names.
  std::printf("];\nconst SECOND_KINDS = {");
  bool firstKind = true;
  for (int code = 0; code <= lastSecond; ++code) {
    const auto named = talvenor::KindNamedBy(static_cast<char>(code));
    if (!named) continue;
    std::printf("%s%d:[%s,%s]", firstKind ? "" : ",", code, Json(talvenor::KindName(named->kind)).c_str(),
                Json(talvenor::GenderName(named->gender)).c_str());
    firstKind = false;
  }
  // The weights of the seven serial digits and the check digit.
  std::printf("};\nconst SERIAL_WEIGHTS = [");
  for (int i = 3; i < 10; ++i) std::printf("%d,", talvenor::CheckWeights[i]);
  std::printf("1];\nconst REASONS = [");
  for (const talvenor::IDReason reason : talvenor::AllReasons) {
    std::printf("%s%s", reason == talvenor::IDReason::Ok ? "" : ",", Json(talvenor::ReasonName(reason)).c_str());
  }
  std::printf("];\n");

  // Normalising: characters dropped, runs folded into ASCII (first code
  // point, last, the ASCII code of the first), ASCII trimmed at the ends.
  std::string dropped;
  std::vector<std::vector<long>> runs;
  for (char32_t point = 0; point <= 0x10FFFF; ++point) {
    if (point >= 0xD800 && point <= 0xDFFF) continue;
    const talvenor::NormalisedCharacter character = talvenor::NormalisedCharacterAt(Utf8(point), 0);
    if (character.dropped) {
      char escaped[16];
      std::snprintf(escaped, sizeof escaped, "\\u{%X}", static_cast<unsigned>(point));
      dropped += escaped;
    } else if (character.alnum != 0 && static_cast<unsigned char>(character.alnum) != point) {
      if (!runs.empty() && runs.back()[1] + 1 == static_cast<long>(point) &&
          runs.back()[2] + (runs.back()[1] - runs.back()[0]) + 1 == character.alnum) {
        runs.back()[1] = point;
      } else {
        runs.push_back({static_cast<long>(point), static_cast<long>(point), character.alnum});
      }
    }
  }
  std::string trimmed;
  for (int code = 1; code < 128; ++code) {
    const std::string one(1, static_cast<char>(code));
    if (talvenor::NormalisedCharacterAt(one, 0).dropped) continue;
    if (talvenor::Normalise(one + "1") == "1" && talvenor::Normalise("1" + one + "1") == "1" + one + "1") {
      char escaped[16];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", code);
      trimmed += escaped;
    }
  }
  std::printf("const DROPPED = /[%s]/gu;\nconst FOLDED = [", dropped.c_str());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    std::printf("%s[%ld,%ld,%ld]", i == 0 ? "" : ",", runs[i][0], runs[i][1], runs[i][2]);
  }
  std::printf("];\nconst TRIMMED = /^[%s]+|[%s]+$/g;\n", trimmed.c_str(), trimmed.c_str());

  // A message for each reason (REASONS' order), by language.
  std::printf("const MESSAGES = {");
  for (const auto& [name, language] : {std::pair{"zh", talvenor::MessageLanguage::Chinese},
                                       std::pair{"en", talvenor::MessageLanguage::English}}) {
    std::printf("%s%s:[", language == talvenor::MessageLanguage::Chinese ? "" : ",", name);
    for (const talvenor::IDReason reason : talvenor::AllReasons) {
      std::printf("%s%s", reason == talvenor::IDReason::Ok ? "" : ",",
                  Json(talvenor::ReasonMessage(reason, language)).c_str());
    }
    std::printf("]");
  }
  std::printf("};\n");
  return 0;
}
