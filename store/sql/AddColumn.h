// ALTER TABLE t ADD [COLUMN] c TYPE, the one change of structure the program makes in SQL.
// SQLite cannot alter a virtual table, so this statement form is recognised here and run
// with Table::addColumn on the table opened exclusively (it fails while anyone holds it).
// Types: CHAR(n), NUMERIC(n) or NUMERIC(n,d), DATE, BOOLEAN, in any case.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "store/dbf/Field.h"

namespace orq::sql {

struct AddColumn {
  std::string table;  // as the statement names it
  dbf::FieldDef field;
};

// The statement's parts when it has this form; nothing for any other statement. Throws
// SqlError for this form with a type it does not know.
std::optional<AddColumn> parseAddColumn(std::string_view text);

// Throws SqlError when the table does not exist, is in use or already has the column.
void runAddColumn(const std::filesystem::path& folder, const AddColumn& change);

}  // namespace orq::sql
