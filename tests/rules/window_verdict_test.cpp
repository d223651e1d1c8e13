#include "talvenor/window_verdict.hpp"

#include "talvenor/id_check.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <iterator>
#include <string>

namespace talvenor {
namespace {

using Outcome = WindowOutcome;

struct VerifyCase {
  std::string input;
  Outcome outcome;
  std::string message;
};

const std::string ErrorCaption = "錯誤";

TEST(WindowVerdictOf, OutcomesHaveTheirStableNames) {
  const char* const names[] = {"empty", "wrong-length", "bad-format", "bad-checksum", "valid"};
  ASSERT_EQ(std::size(names), AllWindowOutcomes.size());
  for (std::size_t i = 0; i < AllWindowOutcomes.size(); ++i) {
    EXPECT_EQ(static_cast<std::size_t>(AllWindowOutcomes[i]), i);
    EXPECT_EQ(WindowOutcomeName(AllWindowOutcomes[i]), names[i]);
  }
}

TEST(WindowVerdictOf, OutcomesAndMessages) {
  const VerifyCase cases[] = {
      {"A123456789", Outcome::Valid, "A123456789 身分證字號合法！"},
      {"a123456789", Outcome::Valid, "A123456789 身分證字號合法！"},
      // Any gender digit passes the form test.
      {"A300000005", Outcome::Valid, "A300000005 身分證字號合法！"},
      {"A000000009", Outcome::Valid, "A000000009 身分證字號合法！"},
      // Letters out of alphabetical order take their table codes.
      {"I100000003", Outcome::Valid, "I100000003 身分證字號合法！"},
      {"W212345679", Outcome::Valid, "W212345679 身分證字號合法！"},
      {"O299999985", Outcome::Valid, "O299999985 身分證字號合法！"},
      {"A123456788", Outcome::BadChecksum,
       "A123456788 身分證字號不合法！請再嘗試。"},
      {"a123456788", Outcome::BadChecksum,
       "A123456788 身分證字號不合法！請再嘗試。"},
      {"1234567890", Outcome::BadFormat,
       "1234567890 身分證字號格式不合法！請再嘗試。"},
      {"AB23456789", Outcome::BadFormat,
       "AB23456789 身分證字號格式不合法！請再嘗試。"},
      {"A12345678b", Outcome::BadFormat,
       "A12345678B 身分證字號格式不合法！請再嘗試。"},
      {"A12345678 ", Outcome::BadFormat,
       "A12345678  身分證字號格式不合法！請再嘗試。"},
      {std::string("A1234\0" "6789", 10), Outcome::BadFormat,
       std::string("A1234\0" "6789", 10) + " 身分證字號格式不合法！請再嘗試。"},
      // Eight ASCII characters and one Chinese character count 10.
      {"A1234567中", Outcome::BadFormat,
       "A1234567中 身分證字號格式不合法！請再嘗試。"},
      // Ten bytes, eight ASCII and one two-byte character: length 10.
      {"A1234567é", Outcome::BadFormat,
       "A1234567é 身分證字號格式不合法！請再嘗試。"},
      // Numbers of the other kinds: the window knows a letter and nine
      // digits, whatever the second digit.
      {"AA12345675", Outcome::BadFormat,
       "AA12345675 身分證字號格式不合法！請再嘗試。"},
      {"A800000005", Outcome::Valid, "A800000005 身分證字號合法！"},
      {"A800000006", Outcome::BadChecksum,
       "A800000006 身分證字號不合法！請再嘗試。"},
      {"A12345678", Outcome::WrongLength, "身分證字號長度錯誤！"},
      {"A12345678901", Outcome::WrongLength, "身分證字號長度錯誤！"},
      {"A1234", Outcome::WrongLength, "身分證字號長度錯誤！"},
      {" ", Outcome::WrongLength, "身分證字號長度錯誤！"},
      // Nine ASCII characters and one Chinese character count 11.
      {"A12345678中", Outcome::WrongLength, "身分證字號長度錯誤！"},
      // Ten bytes, but the two-byte character counts 2: 11 in all.
      {"A12345678\xC3\xA9", Outcome::WrongLength, "身分證字號長度錯誤！"},
      {"", Outcome::Empty, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const WindowVerdict result = WindowVerdictOf(c.input);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.message(), c.message);
    const bool error = c.outcome != Outcome::Empty && c.outcome != Outcome::Valid;
    EXPECT_EQ(result.IsError(), error);
    EXPECT_EQ(std::string(result.caption), error ? ErrorCaption : "");
  }
}

TEST(WindowVerdictOf, UpperCasesOnlyAsciiLetters) {
  EXPECT_EQ(WindowVerdictOf("i100000003").text, "I100000003");
  EXPECT_EQ(WindowVerdictOf("ab中c\xFF").text, "AB中C\xFF");
  EXPECT_EQ(WindowVerdictOf("ÿ").text, "ÿ");
}

TEST(WindowVerdictOf, UpperCasesTheSameInATurkishLocale) {
  // A Turkish locale upper-cases 'i' to a dotted capital; the rules must
  // not. Without that locale there is nothing to show, so say so.
  if (std::setlocale(LC_ALL, "tr_TR.UTF-8") == nullptr) {
    GTEST_SKIP() << "the tr_TR.UTF-8 locale is not installed "
                    "(scripts/install-deps test generates it)";
  }
  const WindowVerdict result = WindowVerdictOf("i100000003");
  const IDCheck check = CheckID("i100000003");
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(result.text, "I100000003");
  EXPECT_EQ(result.outcome, Outcome::Valid);
  EXPECT_TRUE(check.valid());
  EXPECT_EQ(check.letter(), 'I');
}

TEST(CodePageLength, CountsAsADoubleByteCodePage) {
  const struct {
    std::string text;
    std::size_t length;
  } cases[] = {
      {"", 0},
      {"A123456789", 10},
      {"中", 2},
      {"é", 2},
      {"😀", 2},
      {"A中b", 4},
      // Stray bytes count as characters of their own.
      {"\x80", 2},
      {"\xFF\xFE", 4},
      {"\xE4\xB8", 4},          // cut-short three-byte sequence
      {"\xE4" "A", 3},          // lead byte without its continuation
      {std::string("\0\0", 2), 2},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CodePageLength(c.text), c.length) << c.text;
  }
}

}  // namespace
}  // namespace talvenor
