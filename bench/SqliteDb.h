// A thin wrapper over an SQLite connection and its prepared statements for the benchmarks:
// WAL mode with synchronous=NORMAL, the setting where a commit writes the log without
// waiting for the disk, as our engine writes each change through without fsync. Values
// bind and come back as the dBase engine's Values (dates as yyyymmdd integers).
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/dbf/Field.h"

namespace orq::bench {

// Owns one connection; copying is deleted so the handle is closed only once.
class Database {
 public:
  explicit Database(const std::filesystem::path& path) {
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) fail("open");
    // Both settings are made on every open, before any table is created.
    run("PRAGMA journal_mode=WAL");
    run("PRAGMA synchronous=NORMAL");
  }
  ~Database() { sqlite3_close(db_); }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void run(const std::string& sql) {
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
  }
  // Throws with SQLite's latest error message for this connection after the failing step's text.
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error("SQLite: " + what + ": " + sqlite3_errmsg(db_));
  }
  sqlite3* handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// A prepared statement reused across many rows; it keeps a reference to its Database, which must
// outlive it.
class Statement {
 public:
  Statement(Database& db, const std::string& sql) : db_(db) {
    // -1 reads the SQL up to its terminating NUL; the persistent flag tells SQLite the statement
    // will be kept and reused many times.
    if (sqlite3_prepare_v3(db.handle(), sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK)
      db.fail(sql);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Picks the binding by the Value's alternative: text, real, a date as a year*10000 + month*100 +
  // day integer, a boolean as 0 or 1, bytes as a blob, and anything else as NULL; `at` counts from
  // 1.
  void bind(int at, const dbf::Value& value) {
    int rc = SQLITE_OK;
    if (auto* s = std::get_if<std::string>(&value)) rc = sqlite3_bind_text(stmt_, at, s->data(), int(s->size()), SQLITE_STATIC);
    else if (auto* d = std::get_if<double>(&value)) rc = sqlite3_bind_double(stmt_, at, *d);
    else if (auto* date = std::get_if<dbf::Date>(&value)) rc = sqlite3_bind_int(stmt_, at, date->year * 10000 + date->month * 100 + date->day);
    else if (auto* b = std::get_if<bool>(&value)) rc = sqlite3_bind_int(stmt_, at, *b);
    else if (auto* blob = std::get_if<dbf::Blob>(&value)) rc = sqlite3_bind_blob(stmt_, at, blob->bytes.data(), int(blob->bytes.size()), SQLITE_STATIC);
    else rc = sqlite3_bind_null(stmt_, at);
    // Any binding error throws.
    if (rc != SQLITE_OK) db_.fail("bind");
  }
  void bindAll(const std::vector<dbf::Value>& values) {
    // values[0] goes to parameter 1, so the order must match the placeholders.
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
    // Steps until no more rows come, then resets so the statement takes the next row's bindings;
    // an INSERT or UPDATE is done after one step.
    while (step()) {}
    sqlite3_reset(stmt_);
  }
  // sqlite3_reset keeps the bindings, so a rerun without new bindings reuses the old ones.
  void reset() { sqlite3_reset(stmt_); }

  // Decodes by the type the caller expects rather than SQLite's stored type; NULL becomes an empty
  // Value, and `at` counts from 0.
  dbf::Value column(int at, dbf::FieldType type) const {
    if (sqlite3_column_type(stmt_, at) == SQLITE_NULL) return std::monostate{};
    switch (type) {
      case dbf::FieldType::Character:
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, at)), size_t(sqlite3_column_bytes(stmt_, at)));
      case dbf::FieldType::Numeric: case dbf::FieldType::Float: return sqlite3_column_double(stmt_, at);
      case dbf::FieldType::Date: {
        // Undoes the binding's packing: dividing by 10000 gives the year, by 100 then modulo 100
        // the month, and modulo 100 the day.
        const int ymd = sqlite3_column_int(stmt_, at);
        return dbf::Date{ymd / 10000, ymd / 100 % 100, ymd % 100};
      }
      case dbf::FieldType::Logical: return sqlite3_column_int(stmt_, at) != 0;
      // Any other field type comes back as the raw bytes of a Blob.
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

// The declared column types match what bind stores, dates and logicals as INTEGER.
inline const char* sqlType(dbf::FieldType type) {
  switch (type) {
    case dbf::FieldType::Character: return "TEXT";
    case dbf::FieldType::Numeric: case dbf::FieldType::Float: return "NUMERIC";
    case dbf::FieldType::Date: case dbf::FieldType::Logical: return "INTEGER";
    default: return "BLOB";
  }
}

}  // namespace orq::bench
