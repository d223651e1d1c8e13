#include "generate_table.hpp"

#include "argument_bytes.hpp"
#include "generate_arguments.hpp"
#include "guarded_call.hpp"

#include <talvenor/id_batch.hpp>
#include <talvenor/id_kinds.hpp>

#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

namespace talvenor::sqlite {
namespace {

// The visible column, then the arguments as hidden columns in call order.
enum Column : int {
  ColumnId,
  ColumnCount,
  ColumnSeed,
  ColumnKind,
  ColumnPlace,
  ColumnGender,
  ColumnUnique,
};
constexpr int ArgumentCount = ColumnUnique - ColumnCount + 1;

constexpr const char* TableSchema =
    "CREATE TABLE x(id TEXT, count HIDDEN, seed HIDDEN, kind HIDDEN, "
    "place HIDDEN, gender HIDDEN, \"unique\" HIDDEN)";

constexpr int ArgumentBit(int column) { return 1 << (column - ColumnCount); }

[[noreturn]] void Refuse(const std::string& message) {
  throw std::invalid_argument("talvenor_generate: " + message);
}

std::int64_t IntegerArgument(sqlite3_value* value, const char* name) {
  // Text that reads as an integer ('42') counts as one, as SQLite's own
  // integer affinity would take it.
  if (sqlite3_value_numeric_type(value) != SQLITE_INTEGER) {
    Refuse(std::string(name) + " must be an integer");
  }
  return sqlite3_value_int64(value);
}

std::string_view TextArgument(sqlite3_value* value) {
  const auto bytes = ArgumentBytes(value);
  if (!bytes) throw std::bad_alloc();
  return *bytes;
}

struct GenerateCursor : sqlite3_vtab_cursor {
  // Copies of the arguments given (null where one was left out), shown
  // again in the hidden columns.
  std::array<sqlite3_value*, ArgumentCount> given{};
  std::optional<IDBatch> batch;
  std::int64_t count = 0;
  // 1-based number of the current row; past `count` at the end.
  std::int64_t row = 0;
  std::array<char, IDLength> current{};

  GenerateCursor() : sqlite3_vtab_cursor{} {}
  GenerateCursor(const GenerateCursor&) = delete;
  GenerateCursor& operator=(const GenerateCursor&) = delete;
  ~GenerateCursor() { Clear(); }

  void Clear() noexcept {
    for (sqlite3_value*& value : given) {
      sqlite3_value_free(value);
      value = nullptr;
    }
    batch.reset();
    count = 0;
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
      Refuse(
          "the count is missing: talvenor_generate(count [, seed, kind, "
          "place, gender, unique])");
    }
    BatchOptions options;
    // A NULL count asks for nothing: no rows.
    if (sqlite3_value* value = Argument(ColumnCount)) {
      count = IntegerArgument(value, "count");
      if (count < 0) Refuse("count must not be negative");
    }
    if (sqlite3_value* value = Argument(ColumnSeed)) {
      // Any 64-bit integer; negative ones by their two's-complement bits.
      options.seed = static_cast<std::uint64_t>(IntegerArgument(value, "seed"));
    }
    if (sqlite3_value* value = Argument(ColumnKind)) {
      options.kind = KindArgument(TextArgument(value));
    }
    if (sqlite3_value* value = Argument(ColumnPlace)) {
      options.places = PlaceArgument(TextArgument(value));
    }
    if (sqlite3_value* value = Argument(ColumnGender)) {
      options.gender = GenderArgument(TextArgument(value));
    }
    if (sqlite3_value* value = Argument(ColumnUnique)) {
      options.unique = IntegerArgument(value, "unique") != 0;
    }
    const bool unique = options.unique;
    batch.emplace(std::move(options));
    // Refused before the first row, not when the numbers run out midway.
    if (unique && batch->Capacity() < static_cast<std::uint64_t>(count)) {
      Refuse(std::to_string(count) + " unique numbers asked, but these " +
             "options allow only " + std::to_string(batch->Capacity()));
    }
    Advance();
  }

  void Advance() {
    ++row;
    if (row <= count) current = batch->Next();
  }

  bool AtEnd() const noexcept { return !batch || row > count; }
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
int BestIndex(sqlite3_vtab*, sqlite3_index_info* info) {
  std::array<int, ArgumentCount> constraintOf;
  constraintOf.fill(-1);
  int unusable = 0;
  for (int i = 0; i < info->nConstraint; ++i) {
    const auto& constraint = info->aConstraint[i];
    if (constraint.iColumn < ColumnCount ||
        constraint.op != SQLITE_INDEX_CONSTRAINT_EQ) {
      continue;
    }
    if (!constraint.usable) {
      unusable |= ArgumentBit(constraint.iColumn);
      continue;
    }
    int& slot = constraintOf[constraint.iColumn - ColumnCount];
    if (slot < 0) slot = i;
  }
  int present = 0;
  int argvIndex = 0;
  for (int argument = 0; argument < ArgumentCount; ++argument) {
    const int i = constraintOf[argument];
    if (i < 0) continue;
    present |= 1 << argument;
    info->aConstraintUsage[i].argvIndex = ++argvIndex;
    info->aConstraintUsage[i].omit = 1;
  }
  // An argument that can only come from a later table in the join: ask
  // for another order.
  if ((unusable & ~present) != 0) return SQLITE_CONSTRAINT;
  info->idxNum = present;
  const bool hasCount = (present & ArgumentBit(ColumnCount)) != 0;
  info->estimatedCost = hasCount ? 1000.0 : 1e12;
  info->estimatedRows = hasCount ? 1000 : 1'000'000'000;
  return SQLITE_OK;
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
  if (column == ColumnId) {
    sqlite3_result_text(context, cursor.current.data(),
                        static_cast<int>(cursor.current.size()),
                        SQLITE_TRANSIENT);
    return SQLITE_OK;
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
    case ColumnKind:
      sqlite3_result_text(context, "national", -1, SQLITE_STATIC);
      break;
    default:
      sqlite3_result_null(context);
      break;
  }
  return SQLITE_OK;
}

int Rowid(sqlite3_vtab_cursor* base, sqlite3_int64* rowid) {
  *rowid = CursorOf(base).row;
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
