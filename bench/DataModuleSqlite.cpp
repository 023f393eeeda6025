// SQLite's reference for data_module_bench: a native table with PED.DBF's columns holding
// the same live official requests, an index on C_PED only (our tables have no names index),
// a sequence table numbered in the same transaction as each insert.
#include <stdexcept>

#include "bench/DataModuleRun.h"
#include "bench/PedWorkload.h"
#include "bench/SqliteDb.h"

namespace orq::bench {
namespace {

using dbf::FieldDef;
using dbf::Value;

void require(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error("SQLite: " + what);
}

std::string createTables(const std::vector<FieldDef>& fields) {
  std::string sql = "CREATE TABLE ped (";
  for (size_t i = 0; i < fields.size(); ++i) sql += (i ? ", " : "") + fields[i].name + ' ' + sqlType(fields[i].type);
  return sql +
         "); CREATE INDEX ped_c_ped ON ped(C_PED);"
         " CREATE TABLE sec (C_SEC TEXT PRIMARY KEY, N_SEC INTEGER)";
}

std::string insertRow(const std::vector<FieldDef>& fields) {
  std::string sql = "INSERT INTO ped VALUES (";
  for (size_t i = 0; i < fields.size(); ++i) sql += i ? ", ?" : "?";
  return sql + ")";
}

size_t columnOf(const std::vector<FieldDef>& fields, std::string_view name) {
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name == name) return i;
  throw std::logic_error("PED.DBF has no column " + std::string(name));
}

// The rows a query brings back, decoded as the local SQL decodes them.
size_t collect(Statement& query, const std::vector<dbf::FieldType>& types) {
  std::vector<std::vector<Value>> rows;
  while (query.step()) {
    auto& row = rows.emplace_back();
    for (size_t c = 0; c < types.size(); ++c) row.push_back(query.column(int(c), types[c]));
  }
  query.reset();
  return rows.size();
}

}  // namespace

Timings runSqliteReference(const DataModuleWork& work, const std::filesystem::path& scratch) {
  Timings t;
  const auto fields = pedDesign().fields;
  std::filesystem::create_directories(scratch);
  Database db(scratch / "office.db");
  db.run(createTables(fields));
  {
    Statement insert(db, insertRow(fields));
    db.run("BEGIN");
    for (uint32_t n = 1; n <= work.office.officialRequests; ++n) {
      if (n % work.office.deleteEvery == 0) continue;
      insert.bindAll(officialRequest(fields, n));
      insert.finish();
    }
    db.run("INSERT INTO sec VALUES ('ped', " + std::to_string(work.office.officialRequests) + ")");
    db.run("COMMIT");
  }

  const std::vector<dbf::FieldType> types = {fields[columnOf(fields, "C_PED")].type, dbf::FieldType::Character,
                                             dbf::FieldType::Character, dbf::FieldType::Date};
  Statement byNames(db, "SELECT C_PED, X_APE1, X_NOM1, F_PED FROM ped WHERE X_APE1 = ? AND X_NOM1 = ?");
  Statement byPrefix(db, "SELECT C_PED, X_APE1, X_NOM1, F_PED FROM ped WHERE X_APE1 LIKE ?");
  size_t rows = 0, likeRows = 0;
  for (const SoughtName& s : soughtNames(work)) {
    // Bound values stay put while the statement runs (SQLite does not copy them).
    const Value surname = s.surname, name = s.name, prefix = s.prefix;
    t["query.eq"] += seconds([&] {
      byNames.bind(1, surname);
      byNames.bind(2, name);
      rows += collect(byNames, types);
    });
    t["query.like"] += seconds([&] {
      byPrefix.bind(1, prefix);
      likeRows += collect(byPrefix, types);
    });
  }
  t["query.eq.rows"] = double(rows);
  t["query.like.rows"] = double(likeRows);

  std::vector<std::vector<Value>> typed;
  const uint32_t firstNumber = work.office.officialRequests + 1;
  for (uint32_t i = 0; i < work.saves; ++i) {
    std::vector<Value> values(fields.size());
    for (const auto& [column, value] : typedOfficialRequest(firstNumber + i)) values[columnOf(fields, column)] = value;
    typed.push_back(std::move(values));
  }
  const size_t key = columnOf(fields, "C_PED");
  Statement begin(db, "BEGIN"), commit(db, "COMMIT");
  Statement number(db, "UPDATE sec SET N_SEC = N_SEC + 1 WHERE C_SEC = 'ped' RETURNING N_SEC");
  Statement insert(db, insertRow(fields));
  int64_t lastNumber = 0;
  t["save"] = seconds([&] {
    for (auto& values : typed) {
      begin.finish();
      require(number.step(), "no sequence row");
      lastNumber = number.integer(0);
      number.finish();
      values[key] = double(lastNumber);
      insert.bindAll(values);
      insert.finish();
      commit.finish();
    }
  });
  require(lastNumber == int64_t(firstNumber + work.saves - 1), "the numbering skipped");
  return t;
}

}  // namespace orq::bench
