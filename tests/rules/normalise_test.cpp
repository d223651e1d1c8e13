#include "talvenor/normalise.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct NormaliseCase {
  std::string text;
  std::string expected;
};

TEST(Normalise, DropsCopyPasteCharactersAndMapsFullWidth) {
  const NormaliseCase cases[] = {
      {"A123456789", "A123456789"},
      {" a-123 456 789\t", "A123456789"},
      {"\t\r\nA123456789\n", "A123456789"},
      // Full-width letters in both cases, digits, hyphen-minus, ideographic space.
      {"\xEF\xBC\xA1\xEF\xBD\x82\xEF\xBC\x91\xEF\xBC\x8D\xEF\xBC\x99\xE3\x80\x80", "AB19"},
      // No-break space, zero-width space and joiners, a byte order mark inside.
      {"A\xC2\xA0" "123\xE2\x80\x8B" "456\xE2\x80\x8C\xE2\x80\x8D" "78\xE2\x81\xA0" "9", "A123456789"},
      {"\xEF\xBB\xBF" "A123\xEF\xBB\xBF" "456789", "A123456789"},
      // The dashes U+2010-2015 and the minus sign U+2212.
      {"A\xE2\x80\x90" "1\xE2\x80\x91" "2\xE2\x80\x92" "3\xE2\x80\x93" "4\xE2\x80\x94" "5\xE2\x80\x95"
       "6\xE2\x88\x92" "789",
       "A123456789"},
      // Kept: a tab inside, other punctuation, CJK, U+2016 beside the dashes,
      // U+2009 (thin space) and the full-width '+' (not a letter or digit).
      {"A1\t3", "A1\t3"},
      {"身分證：a123", "身分證：A123"},
      {"A\xE2\x80\x96" "1\xE2\x80\x89" "2\xEF\xBC\x8B", "A\xE2\x80\x96" "1\xE2\x80\x89" "2\xEF\xBC\x8B"},
      // Ill-formed UTF-8 kept byte for byte, cut-short sequences included.
      {"\xFF" "a\xE2\x80" "\xC0\x80 \xEF\xBC", "\xFF" "A\xE2\x80" "\xC0\x80\xEF\xBC"},
      {"", ""},
      {" - \xE3\x80\x80", ""},
  };
  for (const NormaliseCase& c : cases) {
    std::string out = "left over";
    const bool changed = talvenor::Normalise(c.text, out);
    EXPECT_EQ(out, c.expected) << c.text;
    EXPECT_EQ(changed, c.expected != c.text) << c.text;
    EXPECT_EQ(talvenor::Normalise(c.text), c.expected) << c.text;
  }
}

TEST(Normalise, IsIdempotent) {
  for (const std::string& text : std::vector<std::string>{" a-1\xC2\xA0\xEF\xBD\x9A ", "\xE2\x80\x8B\t x\xFF", "\xEF\xBC\xA1\xE2\x88\x92"}) {
    const std::string once = talvenor::Normalise(text);
    std::string twice;
    EXPECT_FALSE(talvenor::Normalise(once, twice)) << text;
    EXPECT_EQ(twice, once);
  }
}

}  // namespace
