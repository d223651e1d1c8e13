// What Normalise and MaskIDsInText promise on any input: Normalise leaves
// no character it drops, no a-z and no white space at the ends, and a
// second pass changes nothing when the text is well-formed UTF-8; masking
// leaves no number visible, changes nothing but the numbers' middle
// characters and never makes the text longer.
#include "talvenor/bytes.hpp"
#include "talvenor/normalise.hpp"
#include "talvenor/text_scan.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

bool IsAsciiWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::string normalised;
  const bool changed = talvenor::Normalise(text, normalised);
  Require(changed == (normalised != text), "says whether it changed");
  Require(normalised.size() <= text.size(), "never longer");
  Require(std::none_of(normalised.begin(), normalised.end(), [](char c) { return c >= 'a' && c <= 'z'; }),
          "no a-z left");
  Require(normalised.empty() || (!IsAsciiWhiteSpace(normalised.front()) && !IsAsciiWhiteSpace(normalised.back())),
          "trimmed");
  if (talvenor::IsWellFormedUtf8(text)) {
    for (std::size_t at = 0; at < normalised.size();) {
      const auto character = talvenor::NormalisedCharacterAt(normalised, at);
      Require(!character.dropped, "nothing left that is dropped");
      Require(character.alnum == 0 || character.length == 1, "no full-width letter or digit left");
      at += character.length;
    }
    Require(talvenor::Normalise(normalised) == normalised, "a second pass changes nothing");
  }

  for (const auto encoding : {talvenor::TextEncoding::Utf8, talvenor::TextEncoding::Big5}) {
    talvenor::TextScanOptions options;
    options.encoding = encoding;
    const auto finds = talvenor::FindIDs(text, options);
    const std::string masked = talvenor::MaskIDsInText(text, {}, options);
    Require(talvenor::FindIDs(masked, options).empty(), "no valid number left visible");
    Require(masked.size() <= text.size(), "never longer");
    const auto stars = [](std::string_view s) { return std::count(s.begin(), s.end(), '*'); };
    Require(stars(masked) - stars(text) == static_cast<long>(4 * finds.size()), "four characters masked a number");
    // Between the numbers, every byte as it was.
    std::size_t textAt = 0;
    std::size_t maskedAt = 0;
    for (const auto& find : finds) {
      const std::size_t between = find.offset - textAt;
      Require(masked.compare(maskedAt, between, text.substr(textAt, between)) == 0, "bytes between kept");
      maskedAt += between;
      const std::string part = talvenor::MaskIDsInText(text.substr(find.offset, find.length), {}, options);
      Require(masked.compare(maskedAt, part.size(), part) == 0, "the number masked in place");
      maskedAt += part.size();
      textAt = find.offset + find.length;
    }
    Require(masked.substr(maskedAt) == text.substr(textAt), "bytes after the last number kept");
  }
  return 0;
}
