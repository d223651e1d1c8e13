#include "ubn_generate_table.hpp"

#include "argument_bytes.hpp"
#include "guarded_call.hpp"
#include "hidden_arguments.hpp"

#include <talvenor/batch_arguments.hpp>
#include <talvenor/business_number.hpp>

#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

namespace talvenor::sqlite {
namespace {

// The visible column, then the arguments as hidden columns in call order.
enum Column : int { ColumnId, ColumnCount, ColumnSeed, ColumnLegacyOnly };
constexpr int ArgumentCount = ColumnLegacyOnly - ColumnCount + 1;

constexpr const char* TableSchema =
    "CREATE TABLE x(id TEXT, count HIDDEN, seed HIDDEN, legacy_only HIDDEN)";

constexpr const char* Usage = "talvenor_ubn_generate(count [, seed, legacy_only])";

struct UbnCursor : sqlite3_vtab_cursor {
  // Copies of the arguments given (null where one was left out), shown
  // again in the hidden columns.
  std::array<sqlite3_value*, ArgumentCount> given{};
  std::optional<BusinessNumberGenerator> generator;
  std::uint64_t count = 0;
  // 1-based number of the current row.
  std::uint64_t row = 0;
  std::array<char, BusinessNumberLength> current{};

  UbnCursor() : sqlite3_vtab_cursor{} {}
  UbnCursor(const UbnCursor&) = delete;
  UbnCursor& operator=(const UbnCursor&) = delete;
  ~UbnCursor() { Clear(); }

  void Clear() noexcept {
    for (sqlite3_value*& value : given) {
      sqlite3_value_free(value);
      value = nullptr;
    }
    generator.reset();
    count = 0;
    row = 0;
  }

  // The argument for a hidden column, or null when it was left out or is
  // SQL NULL: either way its default holds.
  sqlite3_value* Argument(int column) const noexcept {
    sqlite3_value* value = given[column - ColumnCount];
    return value != nullptr && sqlite3_value_type(value) != SQLITE_NULL ? value : nullptr;
  }

  // The count and the seed read by the rules, as every front end reads
  // them; legacy_only as SQLite reads a truth value.
  void Start() {
    if (given[0] == nullptr) {
      throw std::invalid_argument(std::string("talvenor_ubn_generate: the count is missing: ") +
                                  Usage);
    }
    try {
      sqlite3_value* countValue = Argument(ColumnCount);
      // A NULL count asks for nothing: no rows.
      count = countValue != nullptr ? ParseCountArgument(TextOf(countValue)) : 0;
      sqlite3_value* seedValue = Argument(ColumnSeed);
      const std::uint64_t seed = seedValue != nullptr ? ParseSeedArgument(TextOf(seedValue)) : 0;
      sqlite3_value* legacyValue = Argument(ColumnLegacyOnly);
      generator.emplace(seed, legacyValue != nullptr && sqlite3_value_int(legacyValue) != 0);
    } catch (const BatchArgumentError& error) {
      throw std::invalid_argument(std::string("talvenor_ubn_generate: ") + error.what());
    }
    Advance();
  }

  static std::string_view TextOf(sqlite3_value* value) {
    const auto bytes = ArgumentBytes(value);
    if (!bytes) throw std::bad_alloc();
    return *bytes;
  }

  void Advance() {
    if (row < count) current = generator->Next();
    ++row;
  }

  bool AtEnd() const noexcept { return row > count; }
};

UbnCursor& CursorOf(sqlite3_vtab_cursor* base) { return *static_cast<UbnCursor*>(base); }

int Connect(sqlite3* db, void*, int, const char* const*, sqlite3_vtab** table, char** error) {
  const int rc = sqlite3_declare_vtab(db, TableSchema);
  if (rc != SQLITE_OK) return rc;
  // Only computes rows from its arguments: harmless in triggers and views
  // of an untrusted schema.
  sqlite3_vtab_config(db, SQLITE_VTAB_INNOCUOUS);
  *table = new (std::nothrow) sqlite3_vtab{};
  if (*table == nullptr) {
    *error = sqlite3_mprintf("talvenor_ubn_generate: out of memory");
    return SQLITE_NOMEM;
  }
  return SQLITE_OK;
}

int Disconnect(sqlite3_vtab* table) {
  delete table;
  return SQLITE_OK;
}

// Takes every argument given as an equality on a hidden column, in column
// order; idxNum says which ones came (as talvenor_generate does).
static_assert(ArgumentCount <= MostHiddenArguments);

int BestIndex(sqlite3_vtab*, sqlite3_index_info* info) {
  return BestIndexForArguments(info, ColumnCount, ArgumentCount);
}

int Open(sqlite3_vtab*, sqlite3_vtab_cursor** cursor) {
  auto* opened = new (std::nothrow) UbnCursor();
  if (opened == nullptr) return SQLITE_NOMEM;
  *cursor = opened;
  return SQLITE_OK;
}

int Close(sqlite3_vtab_cursor* cursor) {
  delete &CursorOf(cursor);
  return SQLITE_OK;
}

int Filter(sqlite3_vtab_cursor* base, int idxNum, const char*, int argc, sqlite3_value** argv) {
  UbnCursor& cursor = CursorOf(base);
  return GuardedCall(base->pVtab, [&] {
    cursor.Clear();
    int next = 0;
    for (int argument = 0; argument < ArgumentCount && next < argc; ++argument) {
      if ((idxNum & (1 << argument)) == 0) continue;
      cursor.given[argument] = sqlite3_value_dup(argv[next++]);
      if (cursor.given[argument] == nullptr) throw std::bad_alloc();
    }
    try {
      cursor.Start();
    } catch (...) {
      // No rows from a refused call, whatever SQLite asks next.
      cursor.Clear();
      cursor.row = 1;
      throw;
    }
    return SQLITE_OK;
  });
}

int Next(sqlite3_vtab_cursor* base) {
  CursorOf(base).Advance();
  return SQLITE_OK;
}

int Eof(sqlite3_vtab_cursor* base) { return CursorOf(base).AtEnd() ? 1 : 0; }

int ColumnValue(sqlite3_vtab_cursor* base, sqlite3_context* context, int column) {
  const UbnCursor& cursor = CursorOf(base);
  if (column == ColumnId) {
    sqlite3_result_text64(context, cursor.current.data(), cursor.current.size(), SQLITE_TRANSIENT,
                          SQLITE_UTF8);
    return SQLITE_OK;
  }
  if (sqlite3_value* given = cursor.given[column - ColumnCount]) {
    sqlite3_result_value(context, given);
  } else if (column == ColumnSeed || column == ColumnLegacyOnly) {
    // Left out: the default that was used.
    sqlite3_result_int(context, 0);
  } else {
    sqlite3_result_null(context);
  }
  return SQLITE_OK;
}

int Rowid(sqlite3_vtab_cursor* base, sqlite3_int64* rowid) {
  *rowid = static_cast<sqlite3_int64>(CursorOf(base).row);
  return SQLITE_OK;
}

// Eponymous only, as talvenor_generate.
sqlite3_module MakeUbnModule() {
  sqlite3_module module{};
  module.iVersion = 0;
  module.xConnect = Connect;
  module.xBestIndex = BestIndex;
  module.xDisconnect = Disconnect;
  module.xOpen = Open;
  module.xClose = Close;
  module.xFilter = Filter;
  module.xNext = Next;
  module.xEof = Eof;
  module.xColumn = ColumnValue;
  module.xRowid = Rowid;
  return module;
}

const sqlite3_module UbnModule = MakeUbnModule();

}  // namespace

int RegisterUbnGenerateTable(sqlite3* db) noexcept {
  return sqlite3_create_module(db, "talvenor_ubn_generate", &UbnModule, nullptr);
}

}  // namespace talvenor::sqlite
