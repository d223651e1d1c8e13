// The tables of cases every front end runs (tests/cases), through the
// module as a program loads it: each input bound as text, so that tabs,
// line breaks and full-width characters arrive as they are.
#include "business_number_cases.hpp"
#include "mask_cases.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Each test gets a fresh in-memory database with the module loaded, reads a table of cases from a
// file and compares what the SQL functions return with the table's columns. Row carries a case
// across: it binds the inputs as parameters, so they need no SQL quoting, and returns the result
// as optional strings. SetUp opens the handle that Row uses and TearDown closes it, so queries
// belong in the test body.
class SharedCases : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    ASSERT_EQ(sqlite3_enable_load_extension(db_, 1), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_load_extension(db_, TALVENOR_SQLITE_MODULE, nullptr, &error);
    // Copied because the buffer is freed on the next line, while the assertion after it still
    // prints the text.
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    ASSERT_EQ(rc, SQLITE_OK) << message;
  }

  // GoogleTest runs this even after a fatal failure in SetUp; sqlite3_close accepts a null handle.
  void TearDown() override { sqlite3_close(db_); }

  // The first row of `sql` with `texts` bound in order, each column as
  // text (none for NULL).
  std::vector<std::optional<std::string>> Row(const char* sql,
                                              const std::vector<std::string>& texts) {
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db_);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      // SQLite numbers parameters from 1, so texts[0] becomes ?1. The explicit size keeps a NUL
      // inside the text.
      sqlite3_bind_text64(statement, static_cast<int>(i + 1), texts[i].data(), texts[i].size(),
                          SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    std::vector<std::optional<std::string>> row;
    EXPECT_EQ(sqlite3_step(statement), SQLITE_ROW) << sqlite3_errmsg(db_);
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
      if (sqlite3_column_type(statement, column) == SQLITE_NULL) {
        row.emplace_back();
      } else {
        // The copy must be made before sqlite3_finalize, which invalidates the column's pointer.
        row.emplace_back(std::string(
            reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
            static_cast<std::size_t>(sqlite3_column_bytes(statement, column))));
      }
    }
    sqlite3_finalize(statement);
    return row;
  }

  sqlite3* db_ = nullptr;
};

TEST_F(SharedCases, BusinessNumbers) {
  const auto cases = talvenor::testing::ReadBusinessNumberCases(TALVENOR_BUSINESS_NUMBER_CASES);
  // With an empty table the loop would check nothing and the test would pass.
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input + " (" + c.note + ")");
    const auto row = Row(
        "SELECT talvenor_ubn_valid(?1), json_extract(talvenor_ubn_check(?1), '$.valid'),"
        " json_extract(talvenor_ubn_check(?1), '$.legacy'),"
        " json_extract(talvenor_ubn_check(?1), '$.reason'),"
        " json_extract(talvenor_ubn_check(?1), '$.position'),"
        " talvenor_number_valid('ubn', ?1), talvenor_number_check('ubn', ?1) = talvenor_ubn_check(?1)",
        {c.input});
    // Fatal, because the checks below index up to row[6].
    ASSERT_EQ(row.size(), 7u);
    const std::string valid = c.valid ? "1" : "0";
    EXPECT_EQ(row[0], valid);
    EXPECT_EQ(row[1], valid);
    EXPECT_EQ(row[2], c.legacy ? "1" : "0");
    EXPECT_EQ(row[3], c.reason);
    EXPECT_EQ(row[4], c.position ? std::optional(std::to_string(*c.position)) : std::nullopt);
    EXPECT_EQ(row[5], valid);
    // Both functions must return the same text; a NULL on either side would make the comparison
    // NULL and fail here.
    EXPECT_EQ(row[6], "1");
  }
}

// The value act through talvenor_mask_id (and talvenor_mask, the same act
// under its first name); the text act through talvenor_mask_text.
TEST_F(SharedCases, Masking) {
  const auto cases = talvenor::testing::ReadMaskCases(TALVENOR_MASK_CASES);
  ASSERT_FALSE(cases.empty());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.act + " " + c.keep + " " + c.scope + " " + c.input);
    if (c.act == "id") {
      EXPECT_EQ(Row("SELECT talvenor_mask_id(?1, ?2)", {c.input, c.keep})[0], c.expected);
      // Rows with "3,3" also run the forms without a keep argument, which pins that value as their
      // default.
      if (c.keep == "3,3") {
        const auto row = Row("SELECT talvenor_mask_id(?1), talvenor_mask(?1)", {c.input});
        EXPECT_EQ(row[0], c.expected);
        EXPECT_EQ(row[1], c.expected);
      }
    } else {
      ASSERT_EQ(c.act, "text");
      const std::string validOnly = c.scope == "valid-only" ? "1" : "0";
      // Row binds text, so the flag "0" or "1" is cast to an integer in SQL.
      EXPECT_EQ(Row("SELECT talvenor_mask_text(?1, ?2, CAST(?3 AS INTEGER))",
                    {c.input, c.keep, validOnly})[0],
                c.expected);
      if (c.scope == "numbers") {
        EXPECT_EQ(Row("SELECT talvenor_mask_text(?1, ?2)", {c.input, c.keep})[0], c.expected);
      }
    }
  }
}

}  // namespace
