// The masking cases every front end runs, against the rules themselves.
#include "mask_cases.hpp"

#include "talvenor/id_report.hpp"
#include "talvenor/text_scan.hpp"

#include <gtest/gtest.h>

TEST(MaskCases, RulesGiveEveryExpectedText) {
  const auto cases = talvenor::testing::ReadMaskCases(TALVENOR_MASK_CASES);
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) {
    const talvenor::MaskKeep keep = talvenor::ParseMaskKeep(c.keep);
    if (c.act == "id") {
      EXPECT_EQ(talvenor::MaskID(c.input, keep.head, keep.tail), c.expected) << c.input;
    } else {
      // An act other than id or text fails here, so a new kind of case cannot slip by unchecked.
      // The scope matters only for text, where valid-only switches the option on.
      ASSERT_EQ(c.act, "text");
      talvenor::TextScanOptions options;
      options.maskValidOnly = c.scope == "valid-only";
      EXPECT_EQ(talvenor::MaskIDsInText(c.input, keep, options), c.expected) << c.input;
    }
  }
}
