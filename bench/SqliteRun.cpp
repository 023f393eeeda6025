// Runs the workload on SQLite in WAL mode with synchronous=NORMAL, the setting where a
// commit writes the log without waiting for the disk, as our engine writes each change
// through without fsync. Rows are decoded into the same Values our engine returns.
#include "bench/SqliteRun.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace orq::bench {
namespace {

using dbf::FieldDef;
using dbf::FieldType;
using dbf::Value;

class Database {
 public:
  explicit Database(const std::filesystem::path& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) fail("open");
    run("PRAGMA journal_mode=WAL");
    run("PRAGMA synchronous=NORMAL");
  }
  ~Database() { sqlite3_close(db_); }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void run(const std::string& sql) {
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
  }
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error("SQLite: " + what + ": " + sqlite3_errmsg(db_));
  }
  sqlite3* handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

class Statement {
 public:
  Statement(Database& db, const std::string& sql) : db_(db) {
    if (sqlite3_prepare_v3(db.handle(), sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
      db.fail(sql);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  void bind(int at, const Value& value) {
    int rc = SQLITE_OK;
    if (auto* s = std::get_if<std::string>(&value)) rc = sqlite3_bind_text(stmt_, at, s->data(), int(s->size()), SQLITE_STATIC);
    else if (auto* d = std::get_if<double>(&value)) rc = sqlite3_bind_double(stmt_, at, *d);
    else if (auto* date = std::get_if<dbf::Date>(&value)) rc = sqlite3_bind_int(stmt_, at, date->year * 10000 + date->month * 100 + date->day);
    else if (auto* b = std::get_if<bool>(&value)) rc = sqlite3_bind_int(stmt_, at, *b);
    else if (auto* blob = std::get_if<dbf::Blob>(&value)) rc = sqlite3_bind_blob(stmt_, at, blob->bytes.data(), int(blob->bytes.size()), SQLITE_STATIC);
    else rc = sqlite3_bind_null(stmt_, at);
    if (rc != SQLITE_OK) db_.fail("bind");
  }
  void bindAll(const std::vector<Value>& values) {
    for (size_t i = 0; i < values.size(); ++i) bind(int(i) + 1, values[i]);
  }
  // Steps once; true while rows come.
  bool step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) db_.fail("step");
    return false;
  }
  void finish() {
    while (step()) {}
    sqlite3_reset(stmt_);
  }
  void reset() { sqlite3_reset(stmt_); }

  Value column(int at, FieldType type) const {
    if (sqlite3_column_type(stmt_, at) == SQLITE_NULL) return std::monostate{};
    switch (type) {
      case FieldType::Character:
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, at)), size_t(sqlite3_column_bytes(stmt_, at)));
      case FieldType::Numeric: case FieldType::Float: return sqlite3_column_double(stmt_, at);
      case FieldType::Date: {
        const int ymd = sqlite3_column_int(stmt_, at);
        return dbf::Date{ymd / 10000, ymd / 100 % 100, ymd % 100};
      }
      case FieldType::Logical: return sqlite3_column_int(stmt_, at) != 0;
      default: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, at));
        return dbf::Blob{std::string(bytes, size_t(sqlite3_column_bytes(stmt_, at)))};
      }
    }
  }
  int64_t integer(int at) const { return sqlite3_column_int64(stmt_, at); }

 private:
  Database& db_;
  sqlite3_stmt* stmt_ = nullptr;
};

const char* sqlType(FieldType type) {
  switch (type) {
    case FieldType::Character: return "TEXT";
    case FieldType::Numeric: case FieldType::Float: return "NUMERIC";
    case FieldType::Date: case FieldType::Logical: return "INTEGER";
    default: return "BLOB";
  }
}

std::string createTable(const std::vector<FieldDef>& fields) {
  std::string sql = "CREATE TABLE ped (";
  for (size_t i = 0; i < fields.size(); ++i) sql += (i ? ", " : "") + fields[i].name + ' ' + sqlType(fields[i].type);
  return sql + "); CREATE INDEX ped_c_ped ON ped(C_PED)";
}

std::string insertRow(const std::vector<FieldDef>& fields) {
  std::string sql = "INSERT INTO ped VALUES (";
  for (size_t i = 0; i < fields.size(); ++i) sql += i ? ", ?" : "?";
  return sql + ")";
}

std::string updateRow(const std::vector<FieldDef>& fields) {
  std::string sql = "UPDATE ped SET ";
  for (size_t i = 0; i < fields.size(); ++i) sql += (i ? ", " : "") + fields[i].name + " = ?";
  return sql + " WHERE rowid = ?";
}

void require(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error("SQLite: " + what);
}

// One transaction for all rows: what a bulk load into SQLite would do, shown for scale.
double batchedAppend(const Workload& work, const std::vector<FieldDef>& fields, const std::filesystem::path& path) {
  Database db(path);
  db.run(createTable(fields));
  Statement insert(db, insertRow(fields));
  return seconds([&] {
    db.run("BEGIN");
    for (uint32_t r = 1; r <= work.records; ++r) {
      insert.bindAll(pedRequest(fields, r));
      insert.finish();
    }
    db.run("COMMIT");
  });
}

}  // namespace

Timings runSqlite(const Workload& work, const std::filesystem::path& folder) {
  Timings t;
  const auto fields = pedDesign().fields;
  t["append.batched"] = batchedAppend(work, fields, folder / "batched.db");

  Database db(folder / "ped.db");
  db.run(createTable(fields));
  {
    Statement insert(db, insertRow(fields));
    t["append"] = seconds([&] {
      for (uint32_t r = 1; r <= work.records; ++r) {
        insert.bindAll(pedRequest(fields, r));
        insert.finish();
      }
    });
  }

  size_t decoded = 0;
  t["scan"] = seconds([&] {
    Statement all(db, "SELECT * FROM ped");
    while (all.step()) {
      std::vector<Value> values;
      values.reserve(fields.size());
      for (size_t i = 0; i < fields.size(); ++i) values.push_back(all.column(int(i), fields[i].type));
      decoded += values.size();
    }
  });
  require(decoded == size_t(work.records) * fields.size(), "scan missed fields");

  const auto keys = shuffledRecnos(work.records, work.seeks, 1);
  Statement seek(db, "SELECT rowid FROM ped WHERE C_PED = ?");
  size_t found = 0;
  t["seek"] = seconds([&] {
    for (uint32_t key : keys) {
      seek.bind(1, double(key));
      while (seek.step()) found += seek.integer(0) > 0;
      seek.reset();
    }
  });
  require(found == keys.size(), "seek missed keys");

  const auto changed = shuffledRecnos(work.records, work.updates, 2);
  {
    Statement update(db, updateRow(fields));
    for (size_t first = 0; first < changed.size(); first += work.updateBatch) {
      const auto edits = answeredRequests(fields, work, changed, first, work.updateBatch);
      t["update"] += seconds([&] {
        for (size_t i = 0; i < edits.size(); ++i) {
          update.bindAll(edits[i]);
          update.bind(int(fields.size()) + 1, double(changed[first + i]));
          update.finish();
        }
      });
    }
  }

  db.run("DELETE FROM ped WHERE rowid % " + std::to_string(work.deleteEvery) + " = 0");
  t["pack"] = seconds([&] { db.run("VACUUM"); });
  t["reindex.check"] = seconds([&] { db.run("PRAGMA integrity_check"); });
  t["reindex.rebuild"] = seconds([&] { db.run("REINDEX ped_c_ped"); });
  return t;
}

}  // namespace orq::bench
