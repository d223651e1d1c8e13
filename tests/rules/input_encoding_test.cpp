#include "talvenor/input_encoding.hpp"

#include <gtest/gtest.h>

#include <string>

namespace talvenor {
namespace {

// UTF-16 of ASCII text, each character's high byte a NUL.
std::string Utf16Of(std::string_view ascii, bool bigEndian) {
  std::string out;
  for (const char c : ascii) {
    if (bigEndian) out += '\0';
    out += c;
    if (!bigEndian) out += '\0';
  }
  return out;
}

TEST(InputEncoding, GuessesFromTheStartOfAnInput) {
  // Big5 of 身分證,字號: 身 A8 AD, 分 A4 C0, 證 C3 D2, 字 A6 72, 號 B8 B9.
  const std::string big5 = "\xA8\xAD\xA4\xC0\xC3\xD2,\xA6\x72\xB8\xB9\r\nA123456789\r\n";
  const struct {
    std::string bytes;
    InputEncoding expected;
  } cases[] = {
      {"", InputEncoding::Utf8},
      {"A123456789\r\n", InputEncoding::Utf8},
      {"身分證,字號\r\nA123456789\r\n", InputEncoding::Utf8},
      {"\xEF\xBB\xBF身分證\r\n", InputEncoding::Utf8},
      {big5, InputEncoding::Big5},
      // One stray byte in UTF-8 text is not enough to call it Big5.
      {"身分證\xA8\r\nA123456789", InputEncoding::Utf8},
      {"\xFF\xFE" + Utf16Of("id\r\n", false), InputEncoding::Utf16Le},
      {"\xFE\xFF" + Utf16Of("id\r\n", true), InputEncoding::Utf16Be},
      {Utf16Of("id,name\r\nA123456789\r\n", false), InputEncoding::Utf16Le},
      {Utf16Of("id,name\r\nA123456789\r\n", true), InputEncoding::Utf16Be},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GuessInputEncoding(c.bytes), c.expected) << c.bytes;
  }
}

TEST(InputEncoding, EvidenceAddsUpOverReads) {
  // The same UTF-16 text in reads of odd sizes keeps its byte order.
  const std::string text = Utf16Of("A123456789\r\nB123456789\r\n", true);
  InputEncodingEvidence evidence;
  for (std::size_t at = 0; at < text.size(); at += 3) evidence.Examine(text.substr(at, 3));
  EXPECT_EQ(evidence.Examined(), text.size());
  EXPECT_EQ(evidence.Verdict(), InputEncoding::Utf16Be);
  // A UTF-8 character cut between two reads is no evidence of Big5.
  InputEncodingEvidence cut;
  const std::string utf8 = "身分證身分證";
  for (std::size_t at = 0; at < utf8.size(); at += 2) cut.Examine(utf8.substr(at, 2));
  EXPECT_EQ(cut.Verdict(), InputEncoding::Utf8);
}

TEST(InputEncoding, NamesRoundTrip) {
  for (const auto& entry : InputEncodingNames) {
    EXPECT_EQ(ParseInputEncoding(entry.name), entry.encoding) << entry.name;
    if (entry.listed) {
      EXPECT_EQ(InputEncodingName(entry.encoding), entry.name);
    }
  }
  EXPECT_EQ(ParseInputEncoding("UTF-16LE"), InputEncoding::Utf16Le);
  EXPECT_EQ(ParseInputEncoding("latin1"), std::nullopt);
  EXPECT_EQ(InputEncodingChoices(), "utf-8 (default), big5, cp950, utf-16, utf-16le or utf-16be");
}

}  // namespace
}  // namespace talvenor
