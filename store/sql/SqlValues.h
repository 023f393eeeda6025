// Values crossing between the dBase engine and SQLite. Dates travel as ISO text
// 'YYYY-MM-DD' so that they compare in calendar order; logicals as 1/0; numbers as INTEGER
// when whole in a column without decimals, REAL otherwise; memo and blob columns as BLOB.
#pragma once

#include <sqlite3.h>

#include <optional>
#include <string>
#include <string_view>

#include "store/dbf/Field.h"

namespace orq::sql {

// The type a virtual table declares for a column: it gives SQLite the affinity that makes
// comparisons work and tells the result which kind of column it came from.
std::string declaredType(dbf::FieldType type);
std::optional<dbf::FieldType> fieldTypeOfDeclared(const char* declared);

std::string isoDate(const dbf::Date& date);
std::optional<dbf::Date> parseIsoDate(std::string_view text);

void bindValue(sqlite3_stmt* statement, int index, const dbf::Value& value);
void resultValue(sqlite3_context* context, const dbf::FieldDef& field, const dbf::Value& value);

// A result column's value, read back as the source column's kind when known.
dbf::Value columnValue(sqlite3_stmt* statement, int column, std::optional<dbf::FieldType> type);

// The value to store in `field` for what an UPDATE or INSERT gives; throws
// std::invalid_argument naming the field when it cannot hold it.
dbf::Value fieldValue(const dbf::FieldDef& field, sqlite3_value* value);

// `value` as the column's own kind when SQLite's equality with it is exactly equality of
// that kind (same kind, no conversion between text and numbers); nothing otherwise.
std::optional<dbf::Value> exactKey(const dbf::FieldDef& field, sqlite3_value* value);

}  // namespace orq::sql
