// Loads the module as a program does, with sqlite3_load_extension, and hands
// it what only a program can bind: text and blobs of any bytes and length.
#include "well_formed_utf8.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>

namespace {

class LoadedExtension : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    ASSERT_EQ(sqlite3_enable_load_extension(db_, 1), SQLITE_OK);
    char* error = nullptr;
    // No entry point named: SQLite derives sqlite3_talvenor_init from the
    // file name, as it does for `.load` in the shell.
    const int rc = sqlite3_load_extension(db_, TALVENOR_SQLITE_MODULE,
                                          nullptr, &error);
    const std::string message = error != nullptr ? error : "";
    sqlite3_free(error);
    ASSERT_EQ(rc, SQLITE_OK) << message;
  }

  void TearDown() override { sqlite3_close(db_); }

  // The single value `sql` gives with `bytes` bound to its one parameter,
  // as text or as a blob; none for SQL NULL.
  std::optional<std::string> Query(const char* sql, std::string_view bytes,
                                   bool asBlob = false) {
    sqlite3_stmt* statement = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db_);
    if (asBlob) {
      sqlite3_bind_blob64(statement, 1, bytes.data(), bytes.size(),
                          SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_text64(statement, 1, bytes.data(), bytes.size(),
                          SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    std::optional<std::string> value;
    if (sqlite3_step(statement) == SQLITE_ROW &&
        sqlite3_column_type(statement, 0) != SQLITE_NULL) {
      const auto* text = sqlite3_column_text(statement, 0);
      value.emplace(reinterpret_cast<const char*>(text),
                    static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
    }
    sqlite3_finalize(statement);
    return value;
  }

  // The error message of a statement expected to fail when stepped.
  std::string StepError(const char* sql) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    EXPECT_EQ(rc, SQLITE_ERROR);
    std::string message = sqlite3_errmsg(db_);
    sqlite3_finalize(statement);
    return message;
  }

  sqlite3* db_ = nullptr;
};

TEST_F(LoadedExtension, BoundTextIsCheckedByAllItsBytesNulIncluded) {
  using namespace std::string_view_literals;
  const auto withNul = "A\0" "23456789"sv;
  ASSERT_EQ(withNul.size(), 10u);
  EXPECT_EQ(Query("SELECT talvenor_reason(?1)", withNul), "bad-form");
  EXPECT_EQ(Query("SELECT json_extract(talvenor_info(?1), '$.position')",
                  withNul),
            "1");
  // Cut at the NUL, it would be a wrong length instead.
  EXPECT_EQ(Query("SELECT talvenor_reason(?1)", "A\0"sv), "wrong-length");
}

TEST_F(LoadedExtension, BlobsAreCheckedAsTheirBytes) {
  EXPECT_EQ(Query("SELECT talvenor_valid(?1)", "A123456789", true), "1");
  EXPECT_EQ(Query("SELECT talvenor_reason(?1)", "A123456788", true),
            "bad-checksum");
  EXPECT_EQ(Query("SELECT talvenor_reason(?1)", "", true), "empty");
  EXPECT_EQ(Query("SELECT talvenor_mask(?1)", "A123456789", true),
            "A12****789");
}

TEST_F(LoadedExtension, LongTextGetsAVerdictAndAMaskOfItsLength) {
  const std::string sixteenMegabytes(16u << 20, '9');
  EXPECT_EQ(Query("SELECT talvenor_reason(?1)", sixteenMegabytes),
            "wrong-length");
  EXPECT_EQ(Query("SELECT length(talvenor_mask(?1))", sixteenMegabytes),
            std::to_string(sixteenMegabytes.size()));
  EXPECT_EQ(Query("SELECT json_valid(talvenor_info(?1))", sixteenMegabytes),
            "1");
}

TEST_F(LoadedExtension, NullGivesNull) {
  for (const char* sql :
       {"SELECT talvenor_valid(NULL)", "SELECT talvenor_reason(NULL)",
        "SELECT talvenor_kind(NULL)", "SELECT talvenor_info(NULL)",
        "SELECT talvenor_mask(NULL)", "SELECT talvenor_normalise(NULL)"}) {
    EXPECT_EQ(Query(sql, ""), std::nullopt) << sql;
  }
}

// Every function that returns text returns valid text, whatever bytes come
// in as text or as a blob.
TEST_F(LoadedExtension, TextOutIsValidUtf8WhateverCameIn) {
  using namespace std::string_view_literals;
  const std::string_view inputs[] = {
      "\xFF" "A123456789"sv, "A12345678\xE4"sv, "\xC0\xAF" "12345678"sv,
      "A\xED\xA0\x80" "2345678"sv, "\x80\x80\x80"sv, "A123456789"sv,
      "A\0" "23456789"sv, "\xF4\x90\x80\x80" "123456"sv,
  };
  const char* functions[] = {"talvenor_reason", "talvenor_kind", "talvenor_info",
                             "talvenor_mask", "talvenor_normalise"};
  for (const char* function : functions) {
    const std::string sql = std::string("SELECT ") + function + "(?1)";
    for (const std::string_view input : inputs) {
      for (const bool asBlob : {false, true}) {
        const auto text = Query(sql.c_str(), input, asBlob);
        if (text) {
          EXPECT_TRUE(talvenor::testing::IsUtf8ByTable(*text)) << sql << " of " << testing::PrintToString(input);
        }
      }
    }
  }
  EXPECT_EQ(Query("SELECT talvenor_mask(?1)", "\xFF" "A123456789", true),
            "\xEF\xBF\xBD" "A1*****789");
}

TEST_F(LoadedExtension, GenerateErrorsReachTheProgram) {
  EXPECT_EQ(StepError("SELECT id FROM talvenor_generate(1, 0, 'x')"),
            "talvenor_generate: kind: \"x\" is none of national, resident, "
            "resident-old");
  EXPECT_EQ(StepError("SELECT id FROM talvenor_generate(1, 0, 'national', "
                      "NULL, 'nobody')"),
            "talvenor_generate: gender: \"nobody\" is none of male, female, any");
}

TEST_F(LoadedExtension, GeneratedNumbersComeBackAsText) {
  EXPECT_EQ(Query("SELECT typeof(id) || ':' || length(id) || ':' || "
                  "talvenor_valid(id) FROM talvenor_generate(1, ?1)",
                  "5"),
            "text:10:1");
}

}  // namespace
