// 統一編號 and the numbers checked by form alone, against the public rule
// texts' examples and the plain reading of the rule.
#include "talvenor/business_number.hpp"
#include "talvenor/internal/plain_business_number.hpp"
#include "talvenor/normalise.hpp"
#include "talvenor/number_forms.hpp"
#include "talvenor/number_types.hpp"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>

namespace {

using talvenor::IDReason;

// A number is valid when its weighted digit sum is a multiple of 5, and legacy when it is a
// multiple of 10, so legacy implies valid. A 7 as seventh digit may count as 1 or 0: 00000070
// passes both ways of dividing with 0, 00000075 reaches 5 and is valid but not legacy, and
// 00000071 reaches only 1 or 2 and fails.
TEST(CheckBusinessNumber, GivesTheRuleTextsExamples) {
  struct Case {
    const char* number;
    bool valid;
    bool legacy;
  };
  const Case cases[] = {
      {"22099131", true, true},   {"47217677", true, true},   {"22822281", true, true},
      {"04595257", true, true},   {"00000070", true, true},   {"00000005", true, false},
      {"12345670", true, false},  {"00000075", true, false},  {"22822280", false, false},
      {"47217977", false, false}, {"11099131", false, false}, {"00000071", false, false},
  };
  for (const Case& c : cases) {
    const auto check = talvenor::CheckBusinessNumber(c.number);
    EXPECT_EQ(check.valid(), c.valid) << c.number;
    EXPECT_EQ(check.legacy, c.legacy) << c.number;
    EXPECT_EQ(check.reason, c.valid ? IDReason::Ok : IDReason::BadChecksum) << c.number;
    if (!c.valid) {
      // A failed checksum belongs to no single digit, so the last one, index 7, is reported.
      EXPECT_EQ(check.position, 7) << c.number;
    }
  }
}

TEST(CheckBusinessNumber, SaysWhyABadOneIsBad) {
  struct Case {
    std::string text;
    IDReason reason;
    int position;  // -1 for none
  };
  // Length is judged first and in characters, so seven ASCII digits and a three-byte full-width
  // digit make eight characters and fail on form instead. A stray byte also counts as one
  // character. Wrong length and empty input carry no position.
  const Case cases[] = {
      {"", IDReason::Empty, -1},
      {"2209913", IDReason::WrongLength, -1},
      {"220991311", IDReason::WrongLength, -1},
      {"2209913１", IDReason::BadForm, 7},  // a full-width digit is one character
      {"22O99131", IDReason::BadForm, 2},
      {"2209-131", IDReason::BadForm, 4},
      {"\xFF" "2099131", IDReason::BadForm, 0},
  };
  for (const Case& c : cases) {
    const auto check = talvenor::CheckBusinessNumber(c.text);
    EXPECT_EQ(check.reason, c.reason) << c.text;
    EXPECT_EQ(check.position ? int{*check.position} : -1, c.position) << c.text;
    EXPECT_FALSE(check.legacy) << c.text;
  }
  // The check takes plain ASCII digits only, so full-width digits, spaces and hyphens have to go
  // through Normalise first.
  EXPECT_TRUE(talvenor::IsValidBusinessNumber(talvenor::Normalise("２２０ ９９-１３１")));
}

TEST(CheckBusinessNumber, AgreesWithThePlainRuleOnRandomNumbersAndEverySeventhDigit) {
  // The whole space is compared by scripts/census-business-numbers.
  std::mt19937 random(2023);
  std::uniform_int_distribution<int> digit(0, 9);
  // The fixed seed repeats the same numbers in each run, and the assertions stop at the first
  // disagreement and print that number.
  for (int round = 0; round < 300'000; ++round) {
    std::string number(8, '0');
    for (char& c : number) c = static_cast<char>('0' + digit(random));
    // A seventh digit of 7 takes the special branch of the rule but turns up in only a tenth of
    // random numbers. Forcing it in every third round raises that share to about four tenths.
    if (round % 3 == 0) number[6] = '7';
    const auto check = talvenor::CheckBusinessNumber(number);
    // The divisor is the last argument: 5 decides validity and 10 decides legacy.
    ASSERT_EQ(check.valid(), talvenor::internal::PlainBusinessNumberPasses(number, 5)) << number;
    ASSERT_EQ(check.legacy, talvenor::internal::PlainBusinessNumberPasses(number, 10)) << number;
  }
}

TEST(BusinessNumberGenerator, DrawsValidNumbersReproducibly) {
  for (const bool legacyOnly : {false, true}) {
    // Two generators with the same seed and mode advance in step, one draw each per round, so an
    // extra draw from either would break the comparison.
    talvenor::BusinessNumberGenerator first(7, legacyOnly);
    talvenor::BusinessNumberGenerator again(7, legacyOnly);
    std::set<std::string> seen;
    int newRuleOnly = 0;
    for (int i = 0; i < 20'000; ++i) {
      const auto number = first.Next();
      // The drawn number is built into a string from its data and length, so no terminating NUL is
      // relied on.
      const std::string text(number.data(), number.size());
      ASSERT_EQ(text, std::string(again.Next().data(), 8));
      ASSERT_TRUE(talvenor::internal::PlainBusinessNumberPasses(text, 5)) << text;
      const bool legacy = talvenor::internal::PlainBusinessNumberPasses(text, 10);
      if (legacyOnly) {
        ASSERT_TRUE(legacy) << text;
      }
      newRuleOnly += legacy ? 0 : 1;
      seen.insert(text);
    }
    // Valid since 2023 only: about half of the valid numbers.
    if (!legacyOnly) {
      // About 10,000 of the 20,000 draws are expected to pass by 5 but not by 10. The bound leaves
      // room for chance yet fails if the generator favours legacy numbers.
      EXPECT_GT(newRuleOnly, 8'000);
    }
    // Repeats are allowed, since draws are independent, but at most 99 in 20,000.
    EXPECT_GT(seen.size(), 19'900u);
  }
  const auto a = talvenor::BusinessNumberGenerator(1, false).Next();
  const auto b = talvenor::BusinessNumberGenerator(2, false).Next();
  EXPECT_NE(std::string(a.data(), 8), std::string(b.data(), 8));
}

TEST(FormChecks, CheckLengthThenEachCharacter) {
  using Check = talvenor::FormCheck (*)(std::string_view) noexcept;
  struct Case {
    // A plain function pointer lets one table and one loop cover all four checks.
    Check check;
    std::string text;
    IDReason reason;
    int position;
  };
  // Lengths in characters are 10 for invoices, 16 for certificates, 8 for barcodes and 3 to 7 for
  // donation codes, with cases just outside them. Small letters pass without being normalised. The
  // full-width digit in a barcode counts as one character, so that text has the right length and
  // fails at index 3.
  const Case cases[] = {
      {talvenor::CheckInvoiceNumber, "DA47485318", IDReason::Ok, -1},
      {talvenor::CheckInvoiceNumber, "da47485318", IDReason::Ok, -1},
      {talvenor::CheckInvoiceNumber, "D147485318", IDReason::BadForm, 1},
      {talvenor::CheckInvoiceNumber, "DA4748531X", IDReason::BadForm, 9},
      {talvenor::CheckInvoiceNumber, "DA4748531", IDReason::WrongLength, -1},
      {talvenor::CheckInvoiceNumber, "", IDReason::Empty, -1},
      {talvenor::CheckCitizenCertificate, "AB12345678901234", IDReason::Ok, -1},
      {talvenor::CheckCitizenCertificate, "AB1234567890123", IDReason::WrongLength, -1},
      {talvenor::CheckCitizenCertificate, "A112345678901234", IDReason::BadForm, 1},
      {talvenor::CheckMobileBarcode, "/AB+-.12", IDReason::Ok, -1},
      {talvenor::CheckMobileBarcode, "/abc1234", IDReason::Ok, -1},
      {talvenor::CheckMobileBarcode, "AB+-.123", IDReason::BadForm, 0},
      {talvenor::CheckMobileBarcode, "/AB_1234", IDReason::BadForm, 3},
      {talvenor::CheckMobileBarcode, "/AB12345", IDReason::Ok, -1},
      {talvenor::CheckMobileBarcode, "/AB123456", IDReason::WrongLength, -1},
      {talvenor::CheckMobileBarcode, "/AB１2345", IDReason::BadForm, 3},
      {talvenor::CheckDonationCode, "123", IDReason::Ok, -1},
      {talvenor::CheckDonationCode, "8585858", IDReason::Ok, -1},
      {talvenor::CheckDonationCode, "12", IDReason::WrongLength, -1},
      {talvenor::CheckDonationCode, "12345678", IDReason::WrongLength, -1},
      {talvenor::CheckDonationCode, "12a4", IDReason::BadForm, 2},
  };
  for (const Case& c : cases) {
    const auto check = c.check(c.text);
    EXPECT_EQ(check.reason, c.reason) << c.text;
    EXPECT_EQ(check.position ? int{*check.position} : -1, c.position) << c.text;
  }
}

TEST(NumberTypes, NameEachTypeAndCheckItByItsOwnRule) {
  for (const auto type : talvenor::AllNumberTypes) {
    EXPECT_EQ(talvenor::ParseNumberType(talvenor::NumberTypeName(type)), type);
  }
  // The exception is caught by hand because its text matters too: it has to list the accepted type
  // names. Reaching the line after the call means nothing was thrown.
  try {
    talvenor::ParseNumberType("vat");
    ADD_FAILURE() << "accepted vat";
  } catch (const std::invalid_argument& error) {
    EXPECT_NE(std::string(error.what()).find("one of id, ubn, invoice"), std::string::npos);
  }
  using talvenor::NumberType;
  EXPECT_TRUE(talvenor::CheckNumber(NumberType::PersonalID, "A123456789").valid());
  // The last digit of a personal ID, index 9, is where a checksum failure is reported.
  EXPECT_EQ(talvenor::CheckNumber(NumberType::PersonalID, "A123456788").position, 9);
  const auto ubn = talvenor::CheckNumber(NumberType::BusinessNumber, "00000005");
  EXPECT_TRUE(ubn.valid());
  EXPECT_FALSE(ubn.legacy);
  EXPECT_TRUE(talvenor::CheckNumber(NumberType::InvoiceNumber, "DA47485318").valid());
  EXPECT_FALSE(talvenor::CheckNumber(NumberType::DonationCode, "DA47485318").valid());
  // Tells types with a checksum from those checked by form alone.
  EXPECT_TRUE(talvenor::HasCheck(NumberType::BusinessNumber));
  EXPECT_FALSE(talvenor::HasCheck(NumberType::InvoiceNumber));
}

TEST(NumberTypes, NormaliseKeepsABarcodesOwnCharacters) {
  using talvenor::NumberType;
  // Hyphen, dot and plus are part of a barcode, so only the outer spaces go and letters are
  // upper-cased. Their full-width forms are mapped too, whereas plain Normalise leaves a
  // full-width plus as it is. For the other two types below, a hyphen is a separator and is
  // dropped.
  EXPECT_EQ(talvenor::NormaliseNumber(NumberType::MobileBarcode, " /ab-c.1+2 "), "/AB-C.1+2");
  EXPECT_EQ(talvenor::NormaliseNumber(NumberType::MobileBarcode, "／ＡＢ－．＋１２３"), "/AB-.+123");
  EXPECT_EQ(talvenor::NormaliseNumber(NumberType::BusinessNumber, "2209-9131"), "22099131");
  EXPECT_EQ(talvenor::NormaliseNumber(NumberType::InvoiceNumber, "da-4748 5318"), "DA47485318");
}

}  // namespace
