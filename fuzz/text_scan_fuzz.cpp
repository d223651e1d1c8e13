// Holds the fast text finder (FindIDs, MaskIDsInText) to the plain reading
// in tests/rules/text_scan_reference.hpp on every input, in UTF-8 and in
// Big5. The first byte picks the options; the rest is the text.
#include "talvenor/text_scan.hpp"

#include "text_scan_reference.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t choice = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  talvenor::TextScanOptions options;
  options.all = (choice & 1) != 0;
  if ((choice & 2) != 0) options.encoding = talvenor::TextEncoding::Big5;
  if ((choice & 4) != 0) options.keywords = {"no", "客戶"};
  options.joinLines = (choice & 128) != 0;
  // Big5 with keywords stands for business numbers, which are UTF-8 only.
  const bool business = (choice & 6) == 6;
  if (business) {
    options.type = talvenor::NumberType::BusinessNumber;
    options.encoding = talvenor::TextEncoding::Utf8;
  }
  options.maskValidOnly = !options.all;
  const talvenor::MaskKeep keep{(choice >> 3) & 3, (choice >> 5) & 3};

  const auto fast = talvenor::FindIDs(text, options);
  const auto plain = talvenor::reference::FindIDs(text, options);
  Require(fast.size() == plain.size(), "as many finds as the plain reading");
  for (std::size_t i = 0; i < fast.size(); ++i) {
    const auto& a = fast[i];
    const auto& b = plain[i];
    Require(a.offset == b.offset && a.length == b.length, "same bytes found");
    Require(a.line == b.line && a.column == b.column, "same line and column");
    Require(a.id == b.id && a.check.reason == b.check.reason, "same id and check");
    Require(a.confidence == b.confidence && a.keyword == b.keyword, "same confidence and keyword");
    Require(a.invoiceNumber == b.invoiceNumber, "same invoice-number judgement");
    Require(a.legacy == b.legacy && a.check.position == b.check.position, "same legacy and position");
  }
  if (business) return 0;  // masking hides personal numbers only
  Require(talvenor::MaskIDsInText(text, keep, options) ==
              talvenor::reference::MaskIDsInText(text, keep, options),
          "same masked text");
  return 0;
}
