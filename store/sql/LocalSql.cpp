// Running one statement: each gets its own in-memory SQLite connection on which every name
// of the text that stands for a table file becomes a "dbf" virtual table; connection and
// tables are closed when the statement ends.
#include "store/sql/LocalSql.h"

#include <sqlite3.h>

#include <memory>

#include "base/FolderFile.h"
#include "store/dbf/DbfError.h"
#include "store/sql/AddColumn.h"
#include "store/sql/DbfModule.h"
#include "store/sql/SqlText.h"
#include "store/sql/SqlValues.h"
#include "store/sql/StatementTables.h"

namespace orq::sql {
namespace {

// These deleters let unique_ptr close the connection and finalize the statement on every way out
// of run, exceptions included.
struct CloseConnection {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct Finalize {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

// Turns the connection's latest SQLite message into an SqlError.
[[noreturn]] void fail(sqlite3* db) { throw SqlError(sqlite3_errmsg(db)); }

// sqlite3_open_v2 can hand back a handle even when it fails; `failed` owns it so it is closed, and
// the message is read in the throw expression before unwinding closes it. A null handle means
// SQLite could not allocate one.
Connection openConnection(StatementTables& tables) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    Connection failed(db);
    throw SqlError(db ? sqlite3_errmsg(db) : "out of memory");
  }
  Connection connection(db);
  // The program writes text literals in double quotes (c_est = "C"); SQLite reads them as
  // text when no column has that name, unless built without that allowance. Ask for it.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 1, nullptr);
  // The module must be registered before declareTables issues any CREATE VIRTUAL TABLE ... USING
  // dbf.
  registerDbfModule(db, tables);
  return connection;
}

// Names with no matching file are skipped and left for SQLite to resolve or refuse. Each file gets
// the next number from tables.add, and connect reads that number back as its table index.
void declareTables(sqlite3* db, const std::filesystem::path& folder, const std::vector<std::string>& names,
                   StatementTables& tables) {
  for (const auto& name : names) {
    const auto file = tableFile(folder, name);
    if (!file) continue;
    const std::string sql =
        "CREATE VIRTUAL TABLE " + quotedIdentifier(name) + " USING dbf(" + std::to_string(tables.add(*file)) + ")";
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail(db);
  }
}

// Only the first statement is compiled; `tail` holds the rest, which may contain nothing but
// semicolons. A null statement with SQLITE_OK means the text held no statement at all.
Statement prepare(sqlite3* db, const std::string& text) {
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db, text.c_str(), int(text.size()), &raw, &tail) != SQLITE_OK) fail(db);
  Statement statement(raw);
  if (!statement) throw SqlError("no statement in the text");
  for (std::string_view token : sqlTokens(tail))
    if (token != ";") throw SqlError("one statement at a time: " + std::string(tail));
  return statement;
}

// A linear search ignoring case, so the first key in map order wins when two keys differ only in
// case.
const dbf::Value& parameter(const Params& params, std::string_view name) {
  for (const auto& [key, value] : params)
    if (equalsNoCase(key, name)) return value;
  throw SqlError("no value for parameter :" + std::string(name));
}

// SQLite reports a parameter's name with its prefix character, so name + 1 drops it (":f_con"
// looks up "f_con"). A "?" parameter has no name and is refused.
void bindParameters(sqlite3_stmt* statement, const Params& params) {
  for (int i = 1; i <= sqlite3_bind_parameter_count(statement); ++i) {
    const char* name = sqlite3_bind_parameter_name(statement, i);
    if (!name) throw SqlError("parameters are named (:name)");
    bindValue(statement, i, parameter(params, name + 1));
  }
}

// The kind of values a column without a source column holds: that of its first value.
dbf::FieldType kindOfValues(const ResultSet& result, size_t column) {
  // The first non-null value decides: a double gives Numeric, a Blob gives Binary and anything
  // else gives Character. A column with no rows, or only nulls, is Character.
  for (const auto& row : result.rows) {
    const dbf::Value& v = row[column];
    if (std::holds_alternative<double>(v)) return dbf::FieldType::Numeric;
    if (std::holds_alternative<dbf::Blob>(v)) return dbf::FieldType::Binary;
    if (!dbf::isNull(v)) return dbf::FieldType::Character;
  }
  return dbf::FieldType::Character;
}

// Types are taken from each column's declared type, and the column list is built after stepping
// because columns without one are typed from the collected rows. A statement with no columns still
// steps once to SQLITE_DONE.
void collectRows(sqlite3* db, sqlite3_stmt* statement, ResultSet& result) {
  const int count = sqlite3_column_count(statement);
  std::vector<std::optional<dbf::FieldType>> types;
  for (int c = 0; c < count; ++c) types.push_back(fieldTypeOfDeclared(sqlite3_column_decltype(statement, c)));
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    auto& row = result.rows.emplace_back();
    for (int c = 0; c < count; ++c) row.push_back(columnValue(statement, c, types[size_t(c)]));
  }
  if (rc != SQLITE_DONE) fail(db);
  for (int c = 0; c < count; ++c)
    result.columns.push_back(
        {sqlite3_column_name(statement, c), types[size_t(c)].value_or(kindOfValues(result, size_t(c)))});
}

}  // namespace

LocalSql::LocalSql(std::filesystem::path folder) : folder_(std::move(folder)) {}

ResultSet LocalSql::select(std::string_view text, const Params& params) {
  ResultSet result;
  run(text, params, &result);
  return result;
}

int64_t LocalSql::execute(std::string_view text, const Params& params) { return run(text, params, nullptr); }

int64_t LocalSql::run(std::string_view text, const Params& params, ResultSet* result) {
  // Reset first, so a failing statement or an ADD COLUMN reports zero records.
  recordsVisited_ = 0;
  // parseAddColumn returns nothing for any statement not of the ALTER TABLE ... ADD form, and
  // those go on to SQLite.
  if (const auto change = parseAddColumn(text)) {
    runAddColumn(folder_, *change);
    return 0;
  }
  const SqlText sql = prepareSqlText(text);
  StatementTables tables;  // outlives the connection, whose virtual tables use it
  // `db` is declared after `tables` and so is closed first, before the virtual tables' storage
  // goes away.
  try {
    const Connection db = openConnection(tables);
    declareTables(db.get(), folder_, sql.names, tables);
    const Statement statement = prepare(db.get(), sql.text);
    bindParameters(statement.get(), params);
    // execute passes no result set; its rows are stepped into a scratch set and dropped.
    ResultSet discarded;
    collectRows(db.get(), statement.get(), result ? *result : discarded);
    recordsVisited_ = tables.recordsVisited;
    // Each statement has a fresh connection, so this counts only the rows this statement inserted,
    // updated or deleted; for a query it is 0.
    return sqlite3_changes64(db.get());
  } catch (const dbf::DbfError& e) {
    throw SqlError(e.what());
  }
}

}  // namespace orq::sql
