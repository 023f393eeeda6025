// Runs the workload on SQLite in WAL mode with synchronous=NORMAL, the setting where a
// commit writes the log without waiting for the disk, as our engine writes each change
// through without fsync. Rows are decoded into the same Values our engine returns.
#include "bench/SqliteRun.h"

#include <stdexcept>

#include "bench/SqliteDb.h"

namespace orq::bench {
namespace {

using dbf::FieldDef;
using dbf::FieldType;
using dbf::Value;

// One column per field with its SQLite type, plus an index on C_PED for the seek step; two fields
// A (character) and B (date) give "CREATE TABLE ped (A TEXT, B INTEGER)" followed by the index,
// and run() executes both statements.
std::string createTable(const std::vector<FieldDef>& fields) {
  std::string sql = "CREATE TABLE ped (";
  for (size_t i = 0; i < fields.size(); ++i) sql += (i ? ", " : "") + fields[i].name + ' ' + sqlType(fields[i].type);
  return sql + "); CREATE INDEX ped_c_ped ON ped(C_PED)";
}

// One placeholder per field, in field order, as bindAll fills them.
std::string insertRow(const std::vector<FieldDef>& fields) {
  std::string sql = "INSERT INTO ped VALUES (";
  for (size_t i = 0; i < fields.size(); ++i) sql += i ? ", ?" : "?";
  return sql + ")";
}

// Parameters 1 to n set the fields and parameter n + 1 picks the row; the update loop binds the
// record number there.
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
  // Its own file, so the main table below starts from an empty database.
  Database db(path);
  db.run(createTable(fields));
  Statement insert(db, insertRow(fields));
  // BEGIN and COMMIT fall inside the timing, so the commit's write is counted.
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

  // A second database for the main steps.
  Database db(folder / "ped.db");
  db.run(createTable(fields));
  {
    // Scoped so the insert statement is finalized before the other steps run.
    Statement insert(db, insertRow(fields));
    // Without BEGIN each insert commits on its own: one transaction per row.
    t["append"] = seconds([&] {
      for (uint32_t r = 1; r <= work.records; ++r) {
        insert.bindAll(pedRequest(fields, r));
        insert.finish();
      }
    });
  }

  size_t decoded = 0;
  // The statement is prepared inside the timing, and every column is decoded into a Value, so the
  // cost compares with reading the dBase table.
  t["scan"] = seconds([&] {
    Statement all(db, "SELECT * FROM ped");
    while (all.step()) {
      std::vector<Value> values;
      values.reserve(fields.size());
      for (size_t i = 0; i < fields.size(); ++i) values.push_back(all.column(int(i), fields[i].type));
      decoded += values.size();
    }
  });
  // The count of decoded values must equal records × fields, so no row or column was skipped.
  require(decoded == size_t(work.records) * fields.size(), "scan missed fields");

  const auto keys = shuffledRecnos(work.records, work.seeks, 1);
  Statement seek(db, "SELECT rowid FROM ped WHERE C_PED = ?");
  size_t found = 0;
  t["seek"] = seconds([&] {
    for (uint32_t key : keys) {
      // The key is bound as a double, matching the NUMERIC column C_PED.
      seek.bind(1, double(key));
      while (seek.step()) found += seek.integer(0) > 0;
      seek.reset();
    }
  });
  require(found == keys.size(), "seek missed keys");

  const auto changed = shuffledRecnos(work.records, work.updates, 2);
  {
    Statement update(db, updateRow(fields));
    // Edits are built batch by batch outside the timing, and only the updates are added up.
    for (size_t first = 0; first < changed.size(); first += work.updateBatch) {
      const auto edits = answeredRequests(fields, work, changed, first, work.updateBatch);
      t["update"] += seconds([&] {
        for (size_t i = 0; i < edits.size(); ++i) {
          update.bindAll(edits[i]);
          // The record number goes into the last parameter, the rowid.
          update.bind(int(fields.size()) + 1, double(changed[first + i]));
          update.finish();
        }
      });
    }
  }

  // Untimed: deletes every row whose rowid is a multiple of deleteEvery, for instance 10, 20, 30
  // when it is 10, so VACUUM has free pages to drop.
  db.run("DELETE FROM ped WHERE rowid % " + std::to_string(work.deleteEvery) + " = 0");
  // VACUUM rewrites the file without the freed pages, the counterpart of packing a dBase table.
  t["pack"] = seconds([&] { db.run("VACUUM"); });
  // integrity_check reads the whole database and its index, the counterpart of checking the index.
  t["reindex.check"] = seconds([&] { db.run("PRAGMA integrity_check"); });
  // Rebuilds only the C_PED index.
  t["reindex.rebuild"] = seconds([&] { db.run("REINDEX ped_c_ped"); });
  return t;
}

}  // namespace orq::bench
