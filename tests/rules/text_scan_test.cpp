#include "talvenor/text_scan.hpp"

#include "text_scan_reference.hpp"

#include "talvenor/bytes.hpp"
#include "talvenor/normalise.hpp"

#include <gtest/gtest.h>

#include <random>

using namespace std::string_literals;
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using talvenor::FindConfidence;
using talvenor::FindIDs;
using talvenor::MaskIDsInText;
using talvenor::MaskKeep;
using talvenor::TextFind;
using talvenor::TextScanOptions;

// Full-width forms of ASCII letters and digits.
std::string FullWidth(std::string_view ascii) {
  std::string out;
  for (const char c : ascii) {
    const int code = 0xFF00 + (c - 0x20);
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
  return out;
}

struct FindCase {
  std::string text;
  std::string found;  // the bytes as found
  std::string id;
  std::uint64_t line;
  std::uint64_t column;
  FindConfidence confidence;
  std::string keyword;
};

TEST(FindIDs, FillsEveryFieldInEachForm) {
  const std::string fw = FullWidth("A123456789");
  const FindCase cases[] = {
      {"A123456789", "A123456789", "A123456789", 1, 1, FindConfidence::Medium, ""},
      {"mail: a123456789@example.com", "a123456789", "A123456789", 1, 7, FindConfidence::Medium, ""},
      {"x\n林 " + fw + "。", fw, "A123456789", 2, 3, FindConfidence::Medium, ""},
      {"A123-456-789", "A123-456-789", "A123456789", 1, 1, FindConfidence::Medium, ""},
      {"(A 123 456 789)", "A 123 456 789", "A123456789", 1, 2, FindConfidence::Medium, ""},
      {"A\xE2\x80\x93" "123\xE2\x80\x93" "456\xE2\x80\x93" "789",
       "A\xE2\x80\x93" "123\xE2\x80\x93" "456\xE2\x80\x93" "789", "A123456789", 1, 1,
       FindConfidence::Medium, ""},
      // Context words before or after, in either case for Latin ones; the
      // nearest wins, the longer one at the same place.
      {"身分證字號：A123456789", "A123456789", "A123456789", 1, 7, FindConfidence::High, "身分證字號"},
      {"B123456780 is my arc", "B123456780", "B123456780", 1, 1, FindConfidence::High, "ARC"},
      {"id number: 身分證 A123456789", "A123456789", "A123456789", 1, 16, FindConfidence::High, "身分證"},
      {"國民身分證統一編號A123456789", "A123456789", "A123456789", 1, 10, FindConfidence::High,
       "國民身分證統一編號"},
      // Latin words only whole: "search" holds "arc".
      {"search A123456789", "A123456789", "A123456789", 1, 8, FindConfidence::Medium, ""},
      {"ID No." + std::string(99, ' ') + "A123456789", "A123456789", "A123456789", 1, 106,
       FindConfidence::High, "ID No"},
      {"ID No." + std::string(100, ' ') + "A123456789", "A123456789", "A123456789", 1, 107,
       FindConfidence::Medium, ""},
      {"A123456789" + std::string(100, '.') + "身份證", "A123456789", "A123456789", 1, 1,
       FindConfidence::High, "身份證"},
  };
  for (const FindCase& c : cases) {
    const std::vector<TextFind> finds = FindIDs(c.text);
    ASSERT_EQ(finds.size(), 1u) << c.text;
    const TextFind& find = finds[0];
    EXPECT_EQ(c.text.substr(find.offset, find.length), c.found) << c.text;
    EXPECT_EQ(find.id, c.id) << c.text;
    EXPECT_TRUE(find.check.valid()) << c.text;
    EXPECT_EQ(find.line, c.line) << c.text;
    EXPECT_EQ(find.column, c.column) << c.text;
    EXPECT_EQ(find.confidence, c.confidence) << c.text;
    EXPECT_EQ(find.keyword, c.keyword) << c.text;
  }
}

TEST(FindIDs, LeavesOutWhatIsNoNumber) {
  for (const std::string& text : std::vector<std::string>{"XA123456789", "A1234567890", "1A123456789", "A123456789x", FullWidth("1") + "A123456789",
        "A123456789" + FullWidth("Z"), "A123-456789", "A123456-789", "A12-3456-789", "A  123456789",
        "A123456788", "A12345678", ""}) {
    EXPECT_TRUE(FindIDs(text).empty()) << text;
  }
}

TEST(FindIDs, AllAddsNearMissesAsLow) {
  TextScanOptions options;
  options.all = true;
  const auto finds = FindIDs("身分證 A123456788, A323456789 and A123456789", options);
  ASSERT_EQ(finds.size(), 3u);
  EXPECT_EQ(finds[0].check.reason, talvenor::IDReason::BadChecksum);
  EXPECT_EQ(finds[0].confidence, FindConfidence::Low);
  EXPECT_EQ(finds[0].keyword, "");
  EXPECT_EQ(finds[1].confidence, FindConfidence::Low);
  EXPECT_EQ(finds[2].confidence, FindConfidence::High);
}

TEST(FindIDs, TakesTwoLettersAfterAnInvoiceWordForAnInvoiceNumber) {
  // DA47485318 and DA47485328 are both of the old resident form; only the
  // one with an e-invoice word near is taken for an invoice number.
  const std::string text = "統一發票 DA47485318 " + std::string(120, '.') + " DA47485318 A123456789";
  ASSERT_TRUE(talvenor::CheckID("DA47485318").valid());
  const auto valid = FindIDs(text);
  ASSERT_EQ(valid.size(), 2u);
  EXPECT_FALSE(valid[0].invoiceNumber);
  EXPECT_EQ(valid[0].offset, text.find(" DA47485318 A") + 1);
  TextScanOptions options;
  options.all = true;
  const auto all = FindIDs(text, options);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_TRUE(all[0].invoiceNumber);
  EXPECT_EQ(all[0].confidence, FindConfidence::Low);
  EXPECT_EQ(all[0].keyword, "");
  // A second digit cannot make an invoice number.
  EXPECT_EQ(FindIDs("發票 A123456789")[0].confidence, FindConfidence::Medium);
  EXPECT_EQ(MaskIDsInText(text), "統一發票 DA47485318 " + std::string(120, '.') + " DA4****318 A12****789");
}

TEST(FindIDs, CountsACompanyNumberNoContextWord) {
  EXPECT_EQ(FindIDs("統一編號 A123456789")[0].confidence, FindConfidence::Medium);
}

TEST(FindIDs, JoinsNumbersSplitByOneLineBreakWhenAsked) {
  TextScanOptions options;
  options.joinLines = true;
  for (const std::string text : {"A1234\n56789", "A1234\r\n56789", "A1234\r56789", "A\n123456789",
                                 "A123-\n456-789", "A123\n-456-789", "A12345678\n9"}) {
    EXPECT_TRUE(FindIDs(text).empty()) << text;
    const auto finds = FindIDs(text, options);
    ASSERT_EQ(finds.size(), 1u) << text;
    EXPECT_EQ(finds[0].id, "A123456789");
    EXPECT_EQ(finds[0].length, text.size());
  }
  for (const std::string text : {"A12\n34\n56789", "A1234\n\n56789", "\nA123456789\n"}) {
    const auto finds = FindIDs(text, options);
    EXPECT_EQ(finds.size(), text[0] == '\n' ? 1u : 0u) << text;
  }
  EXPECT_EQ(MaskIDsInText("A1234\r\n56789", {}, options), "A12**\r\n**789");
}

TEST(FindIDs, FindsBusinessNumbersOnlyWhenAsked) {
  const std::string text = "統編：22099131，電話 0912345678，" + FullWidth("00000005") +
                           " 122099131 22822280 A22099131";
  EXPECT_TRUE(FindIDs(text).empty());
  TextScanOptions options;
  options.type = talvenor::NumberType::BusinessNumber;
  const auto finds = FindIDs(text, options);
  ASSERT_EQ(finds.size(), 2u);
  EXPECT_EQ(finds[0].id, "22099131");
  EXPECT_EQ(finds[0].keyword, "統編");
  EXPECT_EQ(finds[0].confidence, FindConfidence::High);
  EXPECT_TRUE(finds[0].legacy);
  EXPECT_EQ(finds[1].id, "00000005");
  EXPECT_EQ(finds[1].length, 24u);
  EXPECT_FALSE(finds[1].legacy);
  options.all = true;
  const auto all = FindIDs(text, options);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[2].id, "22822280");
  EXPECT_EQ(all[2].check.reason, talvenor::IDReason::BadChecksum);
  EXPECT_EQ(all[2].confidence, FindConfidence::Low);
  EXPECT_THROW(MaskIDsInText(text, {}, options), std::invalid_argument);
}

TEST(FindIDs, TakesKeywordsGiven) {
  TextScanOptions options;
  options.keywords = {"customer no", ""};
  const auto finds = FindIDs("Customer No: A123456789", options);
  ASSERT_EQ(finds.size(), 1u);
  EXPECT_EQ(finds[0].keyword, "customer no");
  EXPECT_EQ(finds[0].confidence, FindConfidence::High);
}

TEST(FindIDs, NamesConfidences) {
  EXPECT_EQ(talvenor::ConfidenceName(FindConfidence::Low), "low");
  EXPECT_EQ(talvenor::ConfidenceName(FindConfidence::Medium), "medium");
  EXPECT_EQ(talvenor::ConfidenceName(FindConfidence::High), "high");
}

TEST(MaskIDsInText, MasksEveryFormAndKeepsEveryOtherByte) {
  const std::string fw = FullWidth("A123456789");
  struct MaskCase {
    std::string text;
    std::string masked;
  };
  const MaskCase cases[] = {
      {"id A123456789\n", "id A12****789\n"},
      {"a123456789@example.com", "a12****789@example.com"},
      {fw, FullWidth("A12") + "＊＊＊＊" + FullWidth("789")},
      {"A123-456-789 / A 123 456 789", "A12*-***-789 / A 12* *** 789"},
      {"\xFF\x00 XA123456789 A123456788"s, "\xFF\x00 XA123456789 A12****788"s},
  };
  for (const MaskCase& c : cases) EXPECT_EQ(MaskIDsInText(c.text), c.masked) << c.text;
  EXPECT_EQ(MaskIDsInText("A123456789", MaskKeep{0, 6}), "****456789");
  EXPECT_EQ(MaskIDsInText("A123456789", MaskKeep{0, 0}), "**********");
  EXPECT_THROW(MaskIDsInText("A123456789", MaskKeep{6, 6}), std::invalid_argument);
  EXPECT_THROW(MaskIDsInText("A123456789", MaskKeep{-1, 3}), std::invalid_argument);
  // A negative count is named as such, not as a sum too large.
  for (const MaskKeep negative : {MaskKeep{-1, 2}, MaskKeep{2, -1}}) {
    try {
      talvenor::CheckMaskKeep(negative);
      ADD_FAILURE() << negative.head << "," << negative.tail;
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find("must not be negative"), std::string::npos)
          << error.what();
    }
  }
}

TEST(ParseMaskKeep, AcceptsTwoWholeNumbersLeavingFourMasked) {
  EXPECT_EQ(talvenor::ParseMaskKeep("3,3").head, 3);
  EXPECT_EQ(talvenor::ParseMaskKeep("0,6").tail, 6);
  EXPECT_EQ(talvenor::ParseMaskKeep("02,1").head, 2);
  for (const char* text : {"", "3", "3,", ",3", " 3,3", "3, 3", "3,3 ", "+1,2", "-1,3", "1,2,3", "a,b",
                           "1.5,2"}) {
    try {
      talvenor::ParseMaskKeep(text);
      ADD_FAILURE() << "accepted \"" << text << "\"";
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find("is not HEAD,TAIL"), std::string::npos) << text;
    }
  }
  for (const char* text : {"6,6", "7,0", "4,3", "4294967296,0", "0,99"}) {
    try {
      talvenor::ParseMaskKeep(text);
      ADD_FAILURE() << "accepted \"" << text << "\"";
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find("at least 4"), std::string::npos) << text;
    }
  }
}

// Random text made of the pieces that matter: letters and digits in every
// form, separators, context words, line ends, CJK and broken UTF-8.
std::string RandomText(std::mt19937& random) {
  static const std::vector<std::string> pieces = {
      "A", "a", "B", "D", "Z", "x", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
      "A123456789", "B123456780", "a800000014", "A123456788", "F912345678", "DA47485318",
      "發票", "\r",
      FullWidth("A"), FullWidth("1"), FullWidth("9"), "\xEF\xBD\x82",
      " ", "-", "\xC2\xA0", "\xE2\x80\x8B", "\xE2\x80\x93", "\xE2\x88\x92", "\xEF\xBC\x8D", "\xE3\x80\x80",
      "\xEF\xBB\xBF", "\n", "\r\n", "\t", ".", "@", "林", "：",
      "身分證", "ARC", "arc", "id no", "TARC", "Resident Certificate", "ID number",
      "\xFF", "\xEF", "\xEF\xBC", "\x80", "\xE2\x80", "\xC0\xAF",
      std::string(30, ' '), std::string(40, '.')};
  std::uniform_int_distribution<std::size_t> count(0, 80);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::string text;
  for (std::size_t n = count(random); n > 0; --n) text += pieces[pick(random)];
  return text;
}

bool SameFinds(const std::vector<TextFind>& a, const std::vector<TextFind>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].offset != b[i].offset || a[i].length != b[i].length || a[i].line != b[i].line ||
        a[i].column != b[i].column || a[i].id != b[i].id || a[i].check.reason != b[i].check.reason ||
        a[i].confidence != b[i].confidence || a[i].keyword != b[i].keyword ||
        a[i].invoiceNumber != b[i].invoiceNumber || a[i].legacy != b[i].legacy ||
        a[i].check.position != b[i].check.position) {
      return false;
    }
  }
  return true;
}

// Big5 text from the same kind of pieces: full-width letters and digits,
// the ideographic space and dashes, and characters whose trail byte reads
// as an ASCII letter (：is A1 47, "G"; 林 is AA 4C, "L").
std::string RandomBig5Text(std::mt19937& random) {
  static const std::vector<std::string> pieces = {
      "A", "a", "D", "x", "0", "1", "5", "9", "A123456789", "B123456780", "A123456788",
      "\xA2\xCF", "\xA2\xE9", "\xA2\xB0", "\xA2\xB8", "\xA1\x40", "\xA1\xD0", "\xA1\x56",
      "\xA1\x47", "\xAA\x4C", "\xA4\x41", "\xA1", "\xFF", "\x80", " ", "-", "\n", "\r\n", "."};
  std::uniform_int_distribution<std::size_t> count(0, 60);
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::string text;
  for (std::size_t n = count(random); n > 0; --n) text += pieces[pick(random)];
  return text;
}

TEST(FindIDs, ReadsBig5ByItsCharacters) {
  TextScanOptions big5;
  big5.encoding = talvenor::TextEncoding::Big5;
  // ：A123456789 (the colon's trail byte is "G") and a full-width number.
  const std::string text = "\xA1\x47" "A123456789 \xA2\xCF\xA2\xB0\xA2\xB1\xA2\xB2\xA2\xB3\xA2\xB4"
                           "\xA2\xB5\xA2\xB6\xA2\xB7\xA2\xB8\n\xAA\x4C" "B123456780";
  const auto finds = FindIDs(text, big5);
  ASSERT_EQ(finds.size(), 3u);
  EXPECT_EQ(finds[0].offset, 2u);
  EXPECT_EQ(finds[0].column, 2u);
  EXPECT_EQ(finds[1].id, "A123456789");
  EXPECT_EQ(finds[1].length, 20u);
  EXPECT_EQ(finds[2].line, 2u);
  EXPECT_EQ(finds[2].column, 2u);
  EXPECT_EQ(MaskIDsInText(text, {}, big5),
            "\xA1\x47" "A12****789 \xA2\xCF\xA2\xB0\xA2\xB1" "\xA1\xAF\xA1\xAF\xA1\xAF\xA1\xAF" "\xA2\xB6\xA2\xB7\xA2\xB8\n\xAA\x4C" "B12****780");
  // Read as UTF-8 the same bytes hide the first and last number.
  EXPECT_EQ(FindIDs(text).size(), 0u);
}

TEST(FindIDs, AgreesWithThePlainReadingOnRandomText) {
  std::mt19937 random(20261216);
  std::size_t found = 0;
  for (int round = 0; round < 4000; ++round) {
    const std::string text = RandomText(random);
    TextScanOptions options;
    options.all = round % 2 == 0;
    options.joinLines = round % 5 < 2;
    options.maskValidOnly = round % 7 == 0;
    if (round % 3 == 0) options.keywords = {"x", "林："};
    const auto fast = FindIDs(text, options);
    found += fast.size();
    ASSERT_TRUE(SameFinds(fast, talvenor::reference::FindIDs(text, options))) << text;
    const MaskKeep keep{round % 4, round % 3};
    ASSERT_EQ(MaskIDsInText(text, keep, options),
              talvenor::reference::MaskIDsInText(text, keep, options))
        << text;
  }
  // The pieces make numbers often enough for the comparison to mean something.
  EXPECT_GT(found, 2000u);
}

// Long texts dense with numbers and few context words, some just within a
// hundred characters of a number and some just beyond, with characters of
// one to four bytes between: the finder skips looking around numbers with
// no word within reach, and must agree with the plain reading at the edge.
TEST(FindIDs, ContextWordsAtTheEdgeOfReachInDenseText) {
  std::mt19937 random(29);
  const std::vector<std::string> fillers = {".", "林", "\xC3\xA9", "\xF0\xA0\x80\x80", "\n", "\xFF"};
  const std::vector<std::string> numbers = {"A123456789", "B123456780", "F912345678", "A123456788"};
  std::uniform_int_distribution<int> gap(90, 110);
  std::uniform_int_distribution<int> pick(0, 99);
  std::size_t high = 0;
  for (int round = 0; round < 200; ++round) {
    std::string text;
    for (int piece = 0; piece < 40; ++piece) {
      const int roll = pick(random);
      if (roll < 5) {
        text += roll < 3 ? "身分證" : "ID number";
      } else if (roll < 60) {
        text += numbers[static_cast<std::size_t>(roll) % numbers.size()] + ",";
      } else {
        const std::string& filler = fillers[static_cast<std::size_t>(roll) % fillers.size()];
        for (int n = gap(random); n > 0; --n) text += filler;
      }
    }
    TextScanOptions options;
    options.all = round % 2 == 0;
    const auto fast = FindIDs(text, options);
    for (const TextFind& find : fast) high += find.confidence == FindConfidence::High;
    ASSERT_TRUE(SameFinds(fast, talvenor::reference::FindIDs(text, options))) << text;
  }
  EXPECT_GT(high, 200u);
}

TEST(FindIDs, AgreesWithThePlainReadingOnRandomBig5) {
  std::mt19937 random(5);
  std::size_t found = 0;
  TextScanOptions options;
  options.encoding = talvenor::TextEncoding::Big5;
  for (int round = 0; round < 3000; ++round) {
    const std::string text = RandomBig5Text(random);
    options.all = round % 2 == 0;
    options.joinLines = round % 5 < 2;
    options.maskValidOnly = round % 7 == 0;
    const auto fast = FindIDs(text, options);
    found += fast.size();
    ASSERT_TRUE(SameFinds(fast, talvenor::reference::FindIDs(text, options))) << text;
    ASSERT_EQ(MaskIDsInText(text, {}, options), talvenor::reference::MaskIDsInText(text, {}, options)) << text;
  }
  EXPECT_GT(found, 1000u);
}

// Text cut into random parts, each read with what comes before and after
// it, gives what the whole text gives.
TEST(FindIDsInPart, PartsGiveWhatTheWholeGives) {
  std::mt19937 random(77);
  for (int round = 0; round < 2000; ++round) {
    TextScanOptions options;
    options.all = round % 2 == 0;
    options.joinLines = round % 5 < 2;
    options.maskValidOnly = round % 7 == 0;
    if (round % 3 == 0) options.encoding = talvenor::TextEncoding::Big5;
    const bool big5 = options.encoding == talvenor::TextEncoding::Big5;
    const std::string text = big5 ? RandomBig5Text(random) : RandomText(random);
    std::vector<TextFind> finds;
    std::string masked;
    talvenor::TextPosition position;
    std::size_t from = 0;
    std::size_t maskFrom = 0;
    std::uniform_int_distribution<std::size_t> step(1, 40);
    while (maskFrom < text.size()) {
      maskFrom = talvenor::MaskIDsInPart(text, maskFrom, std::min(text.size(), maskFrom + step(random)),
                                         {}, options, masked);
    }
    // FindIDsInPart takes UTF-8 only.
    if (big5) finds = FindIDs(text, options);
    while (!big5 && from < text.size()) {
      const std::size_t to = talvenor::Utf8BoundaryAtOrAfter(text, std::min(text.size(), from + step(random)));
      for (TextFind& find : talvenor::FindIDsInPart(text, from, to, position, options)) {
        finds.push_back(std::move(find));
      }
      from = to;
    }
    ASSERT_TRUE(SameFinds(finds, FindIDs(text, options))) << text;
    ASSERT_EQ(masked, MaskIDsInText(text, {}, options)) << text;
  }
}

TEST(FindIDs, FindsBusinessNumbersAsThePlainReadingDoes) {
  std::mt19937 random(33);
  const std::vector<std::string> pieces = {"22099131", "00000005", "22822280", "0", "7", "1", "A", " ",
                                           "\n", "統一編號", "統編", FullWidth("4"), FullWidth("22099131"),
                                           "\xEF", "-", "UBN"};
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::size_t found = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (int n = round % 40; n > 0; --n) text += pieces[pick(random)];
    TextScanOptions options;
    options.type = talvenor::NumberType::BusinessNumber;
    options.all = round % 2 == 0;
    const auto fast = FindIDs(text, options);
    found += fast.size();
    ASSERT_TRUE(SameFinds(fast, talvenor::reference::FindIDs(text, options))) << text;
  }
  EXPECT_GT(found, 1000u);
}

}  // namespace
