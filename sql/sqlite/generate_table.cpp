#include "generate_table.hpp"

#include "argument_bytes.hpp"
#include "guarded_call.hpp"
#include "hidden_arguments.hpp"

#include <talvenor/batch_arguments.hpp>
#include <talvenor/batch_rows.hpp>
#include <talvenor/id_kinds.hpp>

#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

namespace talvenor::sqlite {
namespace {

// The visible columns, then the arguments as hidden columns in call order.
enum Column : int {
  ColumnId,
  ColumnValid,
  ColumnReason,
  ColumnCount,
  ColumnSeed,
  ColumnKind,
  ColumnPlace,
  ColumnGender,
  ColumnUnique,
  ColumnCategory,
  ColumnInvalid,
};
constexpr int ArgumentCount = ColumnInvalid - ColumnCount + 1;

constexpr const char* TableSchema =
    "CREATE TABLE x(id TEXT, valid INTEGER, reason TEXT, count HIDDEN, "
    "seed HIDDEN, kind HIDDEN, place HIDDEN, gender HIDDEN, \"unique\" HIDDEN, "
    "category HIDDEN, invalid HIDDEN)";

// An argument's text as the rules read it: an integer's or a real's
// decimal form, a text's or a blob's bytes as they are.
std::string_view TextArgument(sqlite3_value* value) {
  const auto bytes = ArgumentBytes(value);
  if (!bytes) throw std::bad_alloc();
  return *bytes;
}

struct GenerateCursor : sqlite3_vtab_cursor {
  // Copies of the arguments given (null where one was left out), shown
  // again in the hidden columns.
  std::array<sqlite3_value*, ArgumentCount> given{};
  std::optional<BatchRows> rows;
  std::optional<BatchRow> current;
  // 1-based number of the current row.
  std::uint64_t row = 0;

  GenerateCursor() : sqlite3_vtab_cursor{} {}
  GenerateCursor(const GenerateCursor&) = delete;
  GenerateCursor& operator=(const GenerateCursor&) = delete;
  ~GenerateCursor() { Clear(); }

  void Clear() noexcept {
    for (sqlite3_value*& value : given) {
      sqlite3_value_free(value);
      value = nullptr;
    }
    current.reset();
    rows.reset();
    row = 0;
  }

  // The argument for a hidden column, or null when it was left out or is
  // SQL NULL: either way its default holds.
  sqlite3_value* Argument(int column) const noexcept {
    sqlite3_value* value = given[column - ColumnCount];
    return value != nullptr && sqlite3_value_type(value) != SQLITE_NULL
               ? value
               : nullptr;
  }

  void Start() {
    if (given[0] == nullptr) {
      throw std::invalid_argument(
          "talvenor_generate: the count is missing: talvenor_generate(count [, "
          "seed, kind, place, gender, unique, category, invalid])");
    }
    try {
      rows.emplace(Request());
    } catch (const BatchArgumentError& error) {
      throw std::invalid_argument(std::string("talvenor_generate: ") + error.what());
    }
    Advance();
  }

  // The arguments read by the rules, as every front end reads them. A NULL
  // count asks for nothing: no rows.
  BatchRequest Request() const {
    // The hidden columns after ColumnCount are the arguments, in the order
    // of these names.
    static constexpr std::string_view Names[ArgumentCount] = {
        CountArgument,  SeedArgument,     KindArgument,   PlaceArgument,
        GenderArgument, UniqueArgument,   CategoryArgument, InvalidArgument};
    static_assert(ColumnSeed - ColumnCount == 1 && ColumnInvalid - ColumnCount == 7);
    BatchArguments arguments;
    for (int column = ColumnCount; column <= ColumnInvalid; ++column) {
      if (sqlite3_value* value = Argument(column)) {
        arguments.Set(Names[column - ColumnCount], TextArgument(value));
      }
    }
    return arguments.Request();
  }

  void Advance() {
    current = rows->Next();
    if (current) ++row;
  }

  bool AtEnd() const noexcept { return !current.has_value(); }
};

GenerateCursor& CursorOf(sqlite3_vtab_cursor* base) {
  return *static_cast<GenerateCursor*>(base);
}

int Connect(sqlite3* db, void*, int, const char* const*, sqlite3_vtab** table,
            char** error) {
  const int rc = sqlite3_declare_vtab(db, TableSchema);
  if (rc != SQLITE_OK) return rc;
  // Only computes rows from its arguments: harmless in triggers and views
  // of an untrusted schema.
  sqlite3_vtab_config(db, SQLITE_VTAB_INNOCUOUS);
  *table = new (std::nothrow) sqlite3_vtab{};
  if (*table == nullptr) {
    *error = sqlite3_mprintf("talvenor_generate: out of memory");
    return SQLITE_NOMEM;
  }
  return SQLITE_OK;
}

int Disconnect(sqlite3_vtab* table) {
  delete table;
  return SQLITE_OK;
}

// Takes every argument given as an equality on a hidden column, in column
// order; idxNum says which ones came.
static_assert(ArgumentCount <= MostHiddenArguments);

int BestIndex(sqlite3_vtab*, sqlite3_index_info* info) {
  return BestIndexForArguments(info, ColumnCount, ArgumentCount);
}

int Open(sqlite3_vtab*, sqlite3_vtab_cursor** cursor) {
  auto* opened = new (std::nothrow) GenerateCursor();
  if (opened == nullptr) return SQLITE_NOMEM;
  *cursor = opened;
  return SQLITE_OK;
}

int Close(sqlite3_vtab_cursor* cursor) {
  delete &CursorOf(cursor);
  return SQLITE_OK;
}

int Filter(sqlite3_vtab_cursor* base, int idxNum, const char*, int argc,
           sqlite3_value** argv) {
  GenerateCursor& cursor = CursorOf(base);
  return GuardedCall(base->pVtab, [&] {
    cursor.Clear();
    int next = 0;
    for (int argument = 0; argument < ArgumentCount && next < argc;
         ++argument) {
      if ((idxNum & (1 << argument)) == 0) continue;
      cursor.given[argument] = sqlite3_value_dup(argv[next++]);
      if (cursor.given[argument] == nullptr) throw std::bad_alloc();
    }
    try {
      cursor.Start();
    } catch (...) {
      // No rows from a refused call, whatever SQLite asks next.
      cursor.Clear();
      throw;
    }
    return SQLITE_OK;
  });
}

int Next(sqlite3_vtab_cursor* base) {
  return GuardedCall(base->pVtab, [&] {
    CursorOf(base).Advance();
    return SQLITE_OK;
  });
}

int Eof(sqlite3_vtab_cursor* base) { return CursorOf(base).AtEnd() ? 1 : 0; }

int ColumnValue(sqlite3_vtab_cursor* base, sqlite3_context* context,
                int column) {
  const GenerateCursor& cursor = CursorOf(base);
  // xColumn is only asked between a row's xNext and the next.
  const BatchRow& row = *cursor.current;
  switch (column) {
    case ColumnId:
      // Spoiled rows are ASCII too: valid text in any encoding.
      sqlite3_result_text64(context, row.text.data(), row.text.size(),
                            SQLITE_TRANSIENT, SQLITE_UTF8);
      return SQLITE_OK;
    case ColumnValid:
      sqlite3_result_int(context, row.valid() ? 1 : 0);
      return SQLITE_OK;
    case ColumnReason: {
      const std::string_view name = ReasonName(row.reason);
      sqlite3_result_text64(context, name.data(), name.size(), SQLITE_STATIC,
                            SQLITE_UTF8);
      return SQLITE_OK;
    }
    default:
      break;
  }
  if (sqlite3_value* given = cursor.given[column - ColumnCount]) {
    sqlite3_result_value(context, given);
    return SQLITE_OK;
  }
  // Left out: the default that was used.
  switch (column) {
    case ColumnSeed:
    case ColumnUnique:
      sqlite3_result_int(context, 0);
      break;
    case ColumnKind: {
      const std::string_view kind = KindName(BatchOptions{}.kind);
      sqlite3_result_text64(context, kind.data(), kind.size(), SQLITE_STATIC, SQLITE_UTF8);
      break;
    }
    case ColumnGender:
      sqlite3_result_text64(context, AnyGenderArgument.data(), AnyGenderArgument.size(),
                            SQLITE_STATIC, SQLITE_UTF8);
      break;
    default:
      sqlite3_result_null(context);
      break;
  }
  return SQLITE_OK;
}

int Rowid(sqlite3_vtab_cursor* base, sqlite3_int64* rowid) {
  // Past 2^63 - 1 rows (centuries of rows) the numbers would wrap.
  *rowid = static_cast<sqlite3_int64>(CursorOf(base).row);
  return SQLITE_OK;
}

// Eponymous only (no xCreate): the function is always there and cannot be
// made into a stored table. Set field by field, so that methods newer
// SQLite headers add stay null.
sqlite3_module MakeGenerateModule() {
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

const sqlite3_module GenerateModule = MakeGenerateModule();

}  // namespace

int RegisterGenerateTable(sqlite3* db) noexcept {
  return sqlite3_create_module(db, "talvenor_generate", &GenerateModule,
                               nullptr);
}

}  // namespace talvenor::sqlite
