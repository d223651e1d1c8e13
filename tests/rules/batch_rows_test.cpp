#include "talvenor/batch_rows.hpp"

#include "talvenor/id_check.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace talvenor {
namespace {

struct Row {
  std::string text;
  IDReason reason;
  bool operator==(const Row&) const = default;
};

std::vector<Row> AllRows(const BatchRequest& request) {
  BatchRows rows(request);
  std::vector<Row> all;
  while (const auto row = rows.Next()) all.push_back({std::string(row->text), row->reason});
  EXPECT_FALSE(rows.Next().has_value());
  EXPECT_EQ(rows.given(), request.count);
  return all;
}

// These rows are what every front end writes for the seed; they change only
// with the generator's stream, and then in every front end at once.
TEST(BatchRows, ASeedGivesFixedLabelledRows) {
  BatchRequest request;
  request.count = 14;
  request.options.seed = 11;
  request.invalidShare = 0.5;
  const std::vector<Row> expected = {
      {"G291475329", IDReason::Ok},          {"", IDReason::Empty},
      {"T107386304", IDReason::Ok},          {"N1203017332", IDReason::WrongLength},
      {"D226847223", IDReason::Ok},          {"7128525843", IDReason::BadLetter},
      {"C142263706", IDReason::Ok},          {"X13C921006", IDReason::BadForm},
      {"H198076583", IDReason::Ok},          {"O511783254", IDReason::ImpossibleSecond},
      {"D220821412", IDReason::Ok},          {"F218593173", IDReason::BadChecksum},
      {"I111481872", IDReason::Ok},          {"", IDReason::Empty},
  };
  EXPECT_EQ(AllRows(request), expected);

  request.count = 4;
  request.options.kind = IDKind::ResidentOld;
  request.options.unique = true;
  const std::vector<Row> unique = {
      {"ZD33124904", IDReason::Ok},
      {"", IDReason::Empty},
      {"CB28629524", IDReason::Ok},
      {"GB262593042", IDReason::WrongLength},
  };
  EXPECT_EQ(AllRows(request), unique);
}

// The label is what a check of the text says, for every kind and share; the
// share is spread evenly over the reasons.
TEST(BatchRows, EveryLabelIsTheCheckOfItsText) {
  for (const IDKind kind : {IDKind::National, IDKind::Resident, IDKind::ResidentOld}) {
    for (const double share : {0.0, 0.3, 1.0}) {
      BatchRequest request;
      request.count = 600;
      request.options.kind = kind;
      request.options.seed = 5;
      request.invalidShare = share;
      std::map<IDReason, int> counts;
      for (const Row& row : AllRows(request)) {
        const IDCheck check = CheckID(row.text);
        EXPECT_EQ(check.reason, row.reason) << row.text;
        if (check.valid()) {
          EXPECT_EQ(check.kind, kind) << row.text;
        }
        ++counts[row.reason];
      }
      const int invalid = static_cast<int>(600 * share);
      EXPECT_EQ(counts[IDReason::Ok], 600 - invalid);
      for (const IDReason reason :
           {IDReason::Empty, IDReason::WrongLength, IDReason::BadLetter, IDReason::BadForm,
            IDReason::ImpossibleSecond, IDReason::BadChecksum}) {
        EXPECT_EQ(counts[reason], invalid / 6) << ReasonName(reason);
      }
    }
  }
}

// Unlabelled rows are the batch's numbers, so a front end may take them
// from the batch in bulk; a share of 0 gives the same numbers, labelled.
TEST(BatchRows, UnlabelledRowsAreTheBatchNumbers) {
  for (const bool unique : {false, true}) {
    BatchRequest request;
    request.count = 1000;
    request.options.seed = 99;
    request.options.unique = unique;
    BatchRows rows(request);
    EXPECT_FALSE(rows.labelled());
    IDBatch batch(request.options);
    request.invalidShare = 0.0;
    BatchRows labelled(request);
    EXPECT_TRUE(labelled.labelled());
    for (std::uint64_t i = 0; i < request.count; ++i) {
      const auto number = batch.Next();
      const std::string expected(number.begin(), number.end());
      EXPECT_EQ(rows.Next()->text, expected);
      EXPECT_EQ(labelled.Next()->text, expected);
    }
    EXPECT_FALSE(rows.Next().has_value());
  }
  BatchRequest none;
  EXPECT_FALSE(BatchRows(none).Next().has_value());
}

TEST(BatchRows, RefusedBeforeAnyRow) {
  BatchRequest request;
  request.count = 10'000'001;
  request.options.places = {0};
  request.options.gender = Gender::Female;
  request.options.unique = true;
  EXPECT_THROW(BatchRows{request}, BatchArgumentError);
}

}  // namespace
}  // namespace talvenor
