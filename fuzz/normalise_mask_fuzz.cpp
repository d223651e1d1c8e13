// What Normalise and MaskIDsInText promise on any input: Normalise leaves
// no character it drops, no a-z and no white space at the ends, and a
// second pass changes nothing when the text is well-formed UTF-8; masking
// leaves no number visible (valid or a near miss; e-invoice numbers are
// left as they are), changes nothing but the numbers' middle characters
// and never makes the text longer.
#include "talvenor/bytes.hpp"
#include "talvenor/normalise.hpp"
#include "talvenor/text_scan.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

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
    // What masking hides: every number found with `all` but e-invoice ones.
    options.all = true;
    std::vector<talvenor::TextFind> finds;
    for (auto& find : talvenor::FindIDs(text, options)) {
      if (!find.invoiceNumber) finds.push_back(std::move(find));
    }
    const std::string masked = talvenor::MaskIDsInText(text, {}, options);
    for (const auto& left : talvenor::FindIDs(masked, options)) {
      Require(left.invoiceNumber, "no number left visible");
    }
    Require(masked.size() <= text.size(), "never longer");
    // A masked character: '*', or its full-width form where it was full width.
    const std::string_view wideStar =
        encoding == talvenor::TextEncoding::Big5 ? std::string_view("\xA1\xAF") : std::string_view("\xEF\xBC\x8A");
    const auto marks = [&](std::string_view s) {
      long count = std::count(s.begin(), s.end(), '*');
      for (std::size_t at = s.find(wideStar); at != std::string_view::npos; at = s.find(wideStar, at + wideStar.size())) {
        ++count;
      }
      return count;
    };
    // Between the numbers, every byte as it was.
    std::size_t textAt = 0;
    std::size_t maskedAt = 0;
    for (const auto& find : finds) {
      const std::size_t between = find.offset - textAt;
      Require(masked.compare(maskedAt, between, text.substr(textAt, between)) == 0, "bytes between kept");
      maskedAt += between;
      const std::string part = talvenor::MaskIDsInText(text.substr(find.offset, find.length), {}, options);
      Require(masked.compare(maskedAt, part.size(), part) == 0, "the number masked in place");
      Require(marks(part) == 4, "four characters masked a number");
      maskedAt += part.size();
      textAt = find.offset + find.length;
    }
    Require(masked.substr(maskedAt) == text.substr(textAt), "bytes after the last number kept");
  }
  return 0;
}
