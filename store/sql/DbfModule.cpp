// The callbacks of the "dbf" virtual-table module. Nothing may be thrown through SQLite:
// every callback turns an exception into an error message SQLite reports for the statement.
#include "store/sql/DbfModule.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/FolderFile.h"
#include "store/sql/ScanPlan.h"
#include "store/sql/SqlText.h"
#include "store/sql/SqlValues.h"

namespace orq::sql {
namespace {

struct DbfVtab : sqlite3_vtab {
  DbfVtab(StatementTables& t, size_t i) : sqlite3_vtab{}, tables(t), index(i) {}
  dbf::Table& table() { return tables.table(index); }
  StatementTables& tables;
  size_t index;
  std::vector<ScanPlan> plans;  // idxNum of xBestIndex is a place in this list
  // What each seek found, by plan and values, for the statement's life: the inner loop of a
  // join seeks the same few keys again and again (every request's body). Any change to the
  // table forgets it.
  std::map<std::string, std::shared_ptr<const FetchedRows>> sought;
};

struct DbfCursor : sqlite3_vtab_cursor {
  DbfCursor() : sqlite3_vtab_cursor{} {}
  DbfVtab& vtab() { return *static_cast<DbfVtab*>(pVtab); }
  const ScanPlan& plan() { return vtab().plans.at(planIndex); }
  size_t planIndex = 0;
  std::shared_ptr<const FetchedRows> rows;
  size_t at = 0;
};

// The plan and the values a filter was called with, as one string of bytes (numbers as
// their binary value: no text conversion for every outer row of a join).
std::string filterKey(int idxNum, int argc, sqlite3_value** argv) {
  std::string key = std::to_string(idxNum);
  const auto bytes = [&key](const auto& value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
  for (int k = 0; k < argc; ++k) {
    const int type = sqlite3_value_type(argv[k]);
    key += '\0';
    key += char('0' + type);
    if (type == SQLITE_INTEGER) bytes(sqlite3_value_int64(argv[k]));
    else if (type == SQLITE_FLOAT) bytes(sqlite3_value_double(argv[k]));
    else if (type != SQLITE_NULL)
      key.append(static_cast<const char*>(sqlite3_value_blob(argv[k])), size_t(sqlite3_value_bytes(argv[k])));
  }
  return key;
}

template <typename Body>
int guarded(sqlite3_vtab* vtab, const Body& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    sqlite3_free(vtab->zErrMsg);
    vtab->zErrMsg = sqlite3_mprintf("%s", e.what());
    return SQLITE_ERROR;
  }
}

int connect(sqlite3* db, void* aux, int argc, const char* const* argv, sqlite3_vtab** out, char** error) {
  try {
    if (argc != 4) throw std::invalid_argument("the dbf module takes one table number");
    auto vtab = std::make_unique<DbfVtab>(*static_cast<StatementTables*>(aux), std::stoul(argv[3]));
    std::string schema = "CREATE TABLE x(";
    for (const auto& field : vtab->table().fields())
      schema += (schema.back() == '(' ? "" : ", ") + quotedIdentifier(field.name) + " " + declaredType(field.type);
    schema += ")";
    if (sqlite3_declare_vtab(db, schema.c_str()) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    *out = vtab.release();
    return SQLITE_OK;
  } catch (const std::exception& e) {
    *error = sqlite3_mprintf("%s", e.what());
    return SQLITE_ERROR;
  }
}

int disconnect(sqlite3_vtab* vtab) {
  delete static_cast<DbfVtab*>(vtab);
  return SQLITE_OK;
}

bool binaryCollation(sqlite3_index_info* info, int constraint) {
  const char* collation = sqlite3_vtab_collation(info, constraint);
  return !collation || equalsNoCase(collation, "BINARY");
}

int bestIndex(sqlite3_vtab* base, sqlite3_index_info* info) {
  auto* vtab = static_cast<DbfVtab*>(base);
  return guarded(base, [&] {
    std::vector<size_t> equalColumns, likeColumns;
    std::vector<int> constraintOf, likeConstraintOf;
    for (int i = 0; i < info->nConstraint; ++i) {
      const auto& c = info->aConstraint[i];
      if (!c.usable || c.iColumn < 0) continue;
      if (c.op == SQLITE_INDEX_CONSTRAINT_LIKE) {
        likeColumns.push_back(size_t(c.iColumn));
        likeConstraintOf.push_back(i);
      }
      if (c.op != SQLITE_INDEX_CONSTRAINT_EQ || !binaryCollation(info, i)) continue;
      equalColumns.push_back(size_t(c.iColumn));
      constraintOf.push_back(i);
    }
    dbf::Table& table = vtab->table();
    ScanPlan plan = planScan(table, equalColumns, info->colUsed, likeColumns);
    // The plan may have moved the sought column first; hand each constraint's value over
    // in the plan's order, the LIKE patterns after the keys. omit stays 0: SQLite checks
    // every constraint again.
    for (size_t k = 0; k < plan.keyColumns.size(); ++k)
      for (size_t j = 0; j < equalColumns.size(); ++j)
        if (constraintOf[j] >= 0 && equalColumns[j] == plan.keyColumns[k]) {
          info->aConstraintUsage[constraintOf[j]].argvIndex = int(k) + 1;
          constraintOf[j] = -1;
          break;
        }
    for (size_t k = 0; k < plan.likeColumns.size(); ++k)
      for (size_t j = 0; j < likeColumns.size(); ++j)
        if (likeConstraintOf[j] >= 0 && likeColumns[j] == plan.likeColumns[k]) {
          info->aConstraintUsage[likeConstraintOf[j]].argvIndex = int(plan.keyColumns.size() + k) + 1;
          likeConstraintOf[j] = -1;
          break;
        }
    // A seek reads a few index pages and the records it finds; a scan reads every record,
    // however few: SQLite should seek in the inner loop of a join even on a small table.
    const double records = double(table.header().recordCount);
    info->estimatedCost = plan.seekTag ? 1.0 : records + 2;
    info->estimatedRows = plan.seekTag ? 1 : sqlite3_int64(plan.keyColumns.empty() ? records : records / 10 + 1);
    info->idxStr = sqlite3_mprintf("%s", plan.description(table).c_str());
    info->needToFreeIdxStr = 1;
    info->idxNum = int(vtab->plans.size());
    vtab->plans.push_back(std::move(plan));
    return SQLITE_OK;
  });
}

int openCursor(sqlite3_vtab*, sqlite3_vtab_cursor** out) {
  *out = new DbfCursor();
  return SQLITE_OK;
}

int closeCursor(sqlite3_vtab_cursor* cursor) {
  delete static_cast<DbfCursor*>(cursor);
  return SQLITE_OK;
}

int filter(sqlite3_vtab_cursor* base, int idxNum, const char*, int argc, sqlite3_value** argv) {
  auto* cursor = static_cast<DbfCursor*>(base);
  DbfVtab& vtab = cursor->vtab();
  return guarded(&vtab, [&] {
    cursor->planIndex = size_t(idxNum);
    const ScanPlan& plan = cursor->plan();
    cursor->at = 0;
    const std::string key = plan.seekTag ? filterKey(idxNum, argc, argv) : std::string();
    if (plan.seekTag)
      if (const auto found = vtab.sought.find(key); found != vtab.sought.end()) {
        cursor->rows = found->second;
        return SQLITE_OK;
      }
    dbf::Table& table = vtab.table();
    std::vector<std::optional<dbf::Value>> keys;
    std::vector<std::optional<std::string>> prefixes;
    for (int k = 0; k < argc; ++k) {
      if (size_t(k) < plan.keyColumns.size()) keys.push_back(exactKey(table.fields()[plan.keyColumns[size_t(k)]], argv[k]));
      else if (sqlite3_value_type(argv[k]) == SQLITE_TEXT)
        prefixes.push_back(likePrefix(std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(argv[k])),
                                                       size_t(sqlite3_value_bytes(argv[k])))));
      else
        prefixes.emplace_back();
    }
    cursor->rows = std::make_shared<const FetchedRows>(fetchRows(table, plan, keys, vtab.tables.recordsVisited, prefixes));
    if (plan.seekTag) vtab.sought.emplace(key, cursor->rows);
    return SQLITE_OK;
  });
}

int next(sqlite3_vtab_cursor* cursor) {
  ++static_cast<DbfCursor*>(cursor)->at;
  return SQLITE_OK;
}

int eof(sqlite3_vtab_cursor* base) {
  auto* cursor = static_cast<DbfCursor*>(base);
  return cursor->at >= cursor->rows->recnos.size();
}

int column(sqlite3_vtab_cursor* base, sqlite3_context* context, int i) {
  // An UPDATE reads every column of the rows it changes; the unchanged ones (memo bytes
  // among them) need not be fetched.
  if (sqlite3_vtab_nochange(context)) return SQLITE_OK;
  auto* cursor = static_cast<DbfCursor*>(base);
  try {
    dbf::Table& table = cursor->vtab().table();
    const ScanPlan& plan = cursor->plan();
    const int slot = plan.slotOf.at(size_t(i));
    const dbf::Value value = slot >= 0 ? cursor->rows->values[cursor->at * plan.slots + size_t(slot)]
                                       : table.read(cursor->rows->recnos[cursor->at]).values.at(size_t(i));
    resultValue(context, table.fields()[size_t(i)], value);
  } catch (const std::exception& e) {
    sqlite3_result_error(context, e.what(), -1);
  }
  return SQLITE_OK;
}

int rowid(sqlite3_vtab_cursor* base, sqlite3_int64* out) {
  auto* cursor = static_cast<DbfCursor*>(base);
  *out = cursor->rows->recnos[cursor->at];
  return SQLITE_OK;
}

int update(sqlite3_vtab* base, int argc, sqlite3_value** argv, sqlite3_int64* newRowid) {
  auto* vtab = static_cast<DbfVtab*>(base);
  return guarded(base, [&] {
    dbf::Table& table = vtab->table();
    vtab->sought.clear();
    if (argc == 1) {
      table.setDeleted(uint32_t(sqlite3_value_int64(argv[0])), true);
      return SQLITE_OK;
    }
    const bool inserting = sqlite3_value_type(argv[0]) == SQLITE_NULL;
    if (sqlite3_value_type(argv[1]) != SQLITE_NULL &&
        (inserting || sqlite3_value_int64(argv[0]) != sqlite3_value_int64(argv[1])))
      throw std::invalid_argument(table.path().filename().string() + ": record numbers are given by the table");
    const auto& fields = table.fields();
    const uint32_t recno = inserting ? 0 : uint32_t(sqlite3_value_int64(argv[0]));
    std::vector<dbf::Value> values = inserting ? std::vector<dbf::Value>(fields.size()) : table.read(recno).values;
    for (size_t i = 0; i < fields.size(); ++i)
      if (!sqlite3_value_nochange(argv[i + 2])) values[i] = fieldValue(fields[i], argv[i + 2]);
    if (inserting)
      *newRowid = table.append(values);
    else
      table.update(recno, values);
    return SQLITE_OK;
  });
}

const sqlite3_module& dbfModule() {
  static const sqlite3_module module = [] {
    sqlite3_module m{};
    m.xCreate = connect;
    m.xConnect = connect;
    m.xBestIndex = bestIndex;
    m.xDisconnect = disconnect;
    m.xDestroy = disconnect;  // dropping the SQL table leaves the file alone
    m.xOpen = openCursor;
    m.xClose = closeCursor;
    m.xFilter = filter;
    m.xNext = next;
    m.xEof = eof;
    m.xColumn = column;
    m.xRowid = rowid;
    m.xUpdate = update;
    return m;
  }();
  return module;
}

}  // namespace

void registerDbfModule(sqlite3* db, StatementTables& tables) {
  sqlite3_create_module(db, "dbf", &dbfModule(), &tables);
}

}  // namespace orq::sql
