// Conversions between dbf::Value and SQLite values.
#include "store/sql/SqlValues.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "base/Cp1252.h"
#include "store/dbf/FieldCodec.h"

namespace orq::sql {
namespace {

using dbf::FieldType;
using dbf::Value;

struct TypeName {
  FieldType type;
  const char* declared;
};

// "DATE TEXT" and the "... BLOB" names carry the affinity in their second word.
constexpr TypeName kTypeNames[] = {
    {FieldType::Character, "CHARACTER"}, {FieldType::Numeric, "NUMERIC"},      {FieldType::Float, "FLOAT"},
    {FieldType::Date, "DATE TEXT"},      {FieldType::Logical, "BOOLEAN"},      {FieldType::Memo, "MEMO BLOB"},
    {FieldType::Binary, "BINARY BLOB"},  {FieldType::General, "GENERAL BLOB"},
};

std::string text(sqlite3_value* value) {
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
  return std::string(bytes ? bytes : "", size_t(sqlite3_value_bytes(value)));
}

std::string blobBytes(sqlite3_value* value) {
  const auto* bytes = static_cast<const char*>(sqlite3_value_blob(value));
  return std::string(bytes ? bytes : "", size_t(sqlite3_value_bytes(value)));
}

[[noreturn]] void refuse(const dbf::FieldDef& field, const std::string& why) {
  throw std::invalid_argument("field " + field.name + ": " + why);
}

bool isNumber(int sqliteType) { return sqliteType == SQLITE_INTEGER || sqliteType == SQLITE_FLOAT; }

}  // namespace

std::string declaredType(FieldType type) {
  for (const auto& t : kTypeNames)
    if (t.type == type) return t.declared;
  return "BLOB";
}

std::optional<FieldType> fieldTypeOfDeclared(const char* declared) {
  for (const auto& t : kTypeNames)
    if (declared && std::strcmp(declared, t.declared) == 0) return t.type;
  return std::nullopt;
}

std::string isoDate(const dbf::Date& d) {
  if (d.year < 0 || d.year > 9999 || d.month < 0 || d.month > 99 || d.day < 0 || d.day > 99) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buffer;
  }
  // Written by hand: a query of many rows turns every date into this text.
  std::string text = "0000-00-00";
  const auto put = [&text](size_t end, int value) {
    for (size_t at = end; value > 0; value /= 10) text[--at] = char('0' + value % 10);
  };
  put(4, d.year);
  put(7, d.month);
  put(10, d.day);
  return text;
}

std::optional<dbf::Date> parseIsoDate(std::string_view s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  int parts[3] = {0, 0, 0};
  const size_t starts[3] = {0, 5, 8}, lengths[3] = {4, 2, 2};
  for (int p = 0; p < 3; ++p)
    for (size_t i = starts[p]; i < starts[p] + lengths[p]; ++i) {
      if (s[i] < '0' || s[i] > '9') return std::nullopt;
      parts[p] = parts[p] * 10 + (s[i] - '0');
    }
  const dbf::Date d{parts[0], parts[1], parts[2]};
  if (!dbf::isValidDate(d)) return std::nullopt;
  return d;
}

void bindValue(sqlite3_stmt* statement, int index, const Value& value) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>)
          sqlite3_bind_null(statement, index);
        else if constexpr (std::is_same_v<T, std::string>)
          sqlite3_bind_text64(statement, index, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        else if constexpr (std::is_same_v<T, double>)
          sqlite3_bind_double(statement, index, v);
        else if constexpr (std::is_same_v<T, dbf::Date>)
          sqlite3_bind_text(statement, index, isoDate(v).c_str(), -1, SQLITE_TRANSIENT);
        else if constexpr (std::is_same_v<T, bool>)
          sqlite3_bind_int(statement, index, v ? 1 : 0);
        else
          sqlite3_bind_blob64(statement, index, v.bytes.data(), v.bytes.size(), SQLITE_TRANSIENT);
      },
      value);
}

void resultValue(sqlite3_context* context, const dbf::FieldDef& field, const Value& value) {
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          sqlite3_result_null(context);
        } else if constexpr (std::is_same_v<T, std::string>) {
          sqlite3_result_text64(context, v.data(), v.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        } else if constexpr (std::is_same_v<T, double>) {
          // dBase numbers are at most 20 digits wide; whole ones within 2^53 are exact as integers.
          if (field.decimals == 0 && std::trunc(v) == v && std::fabs(v) < 9007199254740992.0)
            sqlite3_result_int64(context, static_cast<sqlite3_int64>(v));
          else
            sqlite3_result_double(context, v);
        } else if constexpr (std::is_same_v<T, dbf::Date>) {
          const std::string iso = isoDate(v);
          sqlite3_result_text(context, iso.data(), int(iso.size()), SQLITE_TRANSIENT);
        } else if constexpr (std::is_same_v<T, bool>) {
          sqlite3_result_int(context, v ? 1 : 0);
        } else {
          sqlite3_result_blob64(context, v.bytes.data(), v.bytes.size(), SQLITE_TRANSIENT);
        }
      },
      value);
}

Value columnValue(sqlite3_stmt* statement, int column, std::optional<FieldType> type) {
  sqlite3_value* value = sqlite3_column_value(statement, column);
  switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
      return std::monostate{};
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      if (type == FieldType::Logical) return sqlite3_value_double(value) != 0;
      return sqlite3_value_double(value);
    case SQLITE_TEXT:
      if (type == FieldType::Date)
        if (auto date = parseIsoDate(text(value))) return *date;
      return text(value);
    default:
      return dbf::Blob{blobBytes(value)};
  }
}

Value fieldValue(const dbf::FieldDef& field, sqlite3_value* value) {
  const int kind = sqlite3_value_type(value);
  if (kind == SQLITE_NULL) return std::monostate{};
  switch (field.type) {
    case FieldType::Character:
      if (kind == SQLITE_BLOB) refuse(field, "a text column cannot hold bytes");
      return text(value);
    case FieldType::Numeric:
    case FieldType::Float:
      if (isNumber(kind)) return sqlite3_value_double(value);
      if (kind == SQLITE_TEXT) return dbf::parseValue(field, text(value));
      refuse(field, "not a number");
    case FieldType::Date:
      if (kind == SQLITE_TEXT)
        if (auto date = parseIsoDate(text(value))) return *date;
      refuse(field, "not a date in the form YYYY-MM-DD: " + text(value));
    case FieldType::Logical:
      if (isNumber(kind)) return sqlite3_value_double(value) != 0;
      refuse(field, "not a logical (1/0, True/False): " + text(value));
    case FieldType::Memo:
      if (kind != SQLITE_BLOB) {
        auto bytes = utf8ToCp1252(text(value));
        if (!bytes) refuse(field, "text holds a character outside Windows-1252");
        return dbf::Blob{std::move(*bytes)};
      }
      return dbf::Blob{blobBytes(value)};
    default:
      return dbf::Blob{kind == SQLITE_BLOB ? blobBytes(value) : text(value)};
  }
}

std::optional<Value> exactKey(const dbf::FieldDef& field, sqlite3_value* value) {
  const int kind = sqlite3_value_type(value);
  switch (field.type) {
    case FieldType::Character:
      if (kind == SQLITE_TEXT) return text(value);
      break;
    case FieldType::Numeric:
    case FieldType::Float:
      if (isNumber(kind)) return sqlite3_value_double(value);
      break;
    case FieldType::Date:
      if (kind == SQLITE_TEXT)
        if (auto date = parseIsoDate(text(value))) return *date;
      break;
    case FieldType::Logical:
      if (kind == SQLITE_INTEGER && (sqlite3_value_int64(value) == 0 || sqlite3_value_int64(value) == 1))
        return sqlite3_value_int64(value) == 1;
      break;
    default:
      break;
  }
  return std::nullopt;
}

}  // namespace orq::sql
