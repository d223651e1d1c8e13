// The 統一編號 cases every front end runs, against the rules themselves:
// the business number's own check and the check by type name.
#include "business_number_cases.hpp"

#include "talvenor/business_number.hpp"
#include "talvenor/number_types.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace {

std::optional<int> PositionOf(const std::optional<std::uint8_t>& position) {
  if (!position) return std::nullopt;
  return *position;
}

TEST(BusinessNumberCases, RulesGiveEveryExpectedVerdict) {
  const auto cases = talvenor::testing::ReadBusinessNumberCases(TALVENOR_BUSINESS_NUMBER_CASES);
  ASSERT_FALSE(cases.empty());
  const talvenor::NumberType ubn = talvenor::ParseNumberType("ubn");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input + " (" + c.note + ")");
    const talvenor::BusinessNumberCheck check = talvenor::CheckBusinessNumber(c.input);
    EXPECT_EQ(check.valid(), c.valid);
    EXPECT_EQ(check.legacy, c.legacy);
    EXPECT_EQ(talvenor::ReasonName(check.reason), c.reason);
    EXPECT_EQ(PositionOf(check.position), c.position);

    const talvenor::NumberCheck common = talvenor::CheckNumber(ubn, c.input);
    EXPECT_EQ(common.reason, check.reason);
    EXPECT_EQ(common.position, check.position);
    EXPECT_EQ(common.legacy, check.legacy);
  }
}

}  // namespace
