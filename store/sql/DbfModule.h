// The SQLite virtual-table module "dbf": a table of the program folder as an SQL table.
// Reads fetch the records a cursor needs through the engine (a seek when an equality names
// a column with an index tag, a scan otherwise); DELETE, UPDATE and INSERT go through
// Table::setDeleted, update and append, so the production index stays in step. Deleted
// records are never seen. The rowid is the record number.
#pragma once

#include <sqlite3.h>

#include "store/sql/StatementTables.h"

namespace orq::sql {

// After this, `CREATE VIRTUAL TABLE name USING dbf(i)` on `db` stands for table i of
// `tables`, which must outlive the connection.
void registerDbfModule(sqlite3* db, StatementTables& tables);

}  // namespace orq::sql
