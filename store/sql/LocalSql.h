// The local SQL engine: the program's SQL text run by SQLite over the dBase tables of the
// program folder. Tables are named in the text as their files are, quoted or not, with or
// without ".dbf", in any case (`FROM "ped.DBF" ped`, `FROM Ped.dbf`, `FROM sup`). Values
// the clerk typed come in as parameters (`:f_con`), never pasted into the text. Dates are
// ISO text 'YYYY-MM-DD' inside SQL and come back as dbf::Date; logicals are 1/0 and come
// back as bool; numbers come back as double.
//
// Every statement opens the tables it names when it starts and closes them when it ends,
// so nothing stays open between statements.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "store/dbf/Field.h"

namespace orq::sql {

// ":f_con" in the text takes the value of key "f_con", matched ignoring case.
using Params = std::map<std::string, dbf::Value>;

struct ResultColumn {
  std::string name;
  dbf::FieldType type;  // of the source column when known, else of the values found
};

struct ResultSet {
  std::vector<ResultColumn> columns;
  std::vector<std::vector<dbf::Value>> rows;
};

// A statement refused by SQLite or by the dBase engine, with its message as it stands
// ("no such column: n_doc", "incomplete input", "PED.DBF: in use by another process").
struct SqlError : std::runtime_error {
  using runtime_error::runtime_error;
};

class LocalSql {
 public:
  explicit LocalSql(std::filesystem::path folder);

  // Rows of a query. Any other statement runs and gives no columns.
  ResultSet select(std::string_view text, const Params& params = {});
  // Runs a statement; returns the number of rows it changed.
  int64_t execute(std::string_view text, const Params& params = {});

  // Records the last statement fetched from its tables (found by seeks or visited by
  // scans): tells an index look-up from a scan.
  uint64_t recordsVisited() const { return recordsVisited_; }

 private:
  int64_t run(std::string_view text, const Params& params, ResultSet* result);

  std::filesystem::path folder_;
  uint64_t recordsVisited_ = 0;
};

}  // namespace orq::sql
