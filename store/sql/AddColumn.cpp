// Recognising and running ALTER TABLE ... ADD.
#include "store/sql/AddColumn.h"

#include <cctype>
#include <charconv>
#include <vector>

#include "base/FolderFile.h"
#include "store/dbf/Table.h"
#include "store/sql/LocalSql.h"
#include "store/sql/SqlText.h"
#include "store/sql/StatementTables.h"

namespace orq::sql {
namespace {

using Tokens = std::vector<std::string_view>;

// A token counts as a word when its first byte is a letter, an underscore or any byte from 0x80
// up; an empty token tests byte 0 and is not a word.
bool isWord(std::string_view token) {
  const auto c = static_cast<unsigned char>(token.empty() ? 0 : token[0]);
  return std::isalpha(c) || c == '_' || c >= 0x80;
}

// Besides words, a token opening with a double quote, a square bracket or a backtick is taken as a
// name, in the quoted forms unquotedName later strips.
bool isName(std::string_view token) { return isWord(token) || token[0] == '"' || token[0] == '[' || token[0] == '`'; }

// The whole token must be a decimal number no greater than 255, since field sizes are kept in one
// byte: "12" gives 12, while "12a", "-1" and "300" give nothing.
std::optional<uint8_t> smallNumber(std::string_view token) {
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (ec != std::errc() || end != token.data() + token.size() || value > 255) return std::nullopt;
  return uint8_t(value);
}

// TYPE, TYPE(n) or TYPE(n,d) from `at` to the end (a closing ";" allowed).
std::optional<dbf::FieldDef> columnType(const Tokens& t, size_t at) {
  // Example: "NUMERIC ( 10 , 2 )" with `at` on NUMERIC leaves six tokens, so the second must be
  // "(" and the last ")"; numbers are read at at+2 and at+4, each followed by "," unless it is the
  // last before ")", giving sizes {10, 2}.
  size_t end = t.size();
  if (end > at && t[end - 1] == ";") --end;
  if (at >= end) return std::nullopt;
  std::vector<uint8_t> sizes;
  if (end - at > 1) {
    if (t[at + 1] != "(" || t[end - 1] != ")") return std::nullopt;
    for (size_t i = at + 2; i < end - 1; i += 2) {
      const auto n = smallNumber(t[i]);
      if (!n || (i + 1 < end - 1 && t[i + 1] != ",")) return std::nullopt;
      sizes.push_back(*n);
    }
  }
  // The name stays empty here and is filled in by parseAddColumn. DATE and BOOLEAN take no sizes
  // and get fixed widths of 8 and 1.
  const std::string_view name = t[at];
  if (equalsNoCase(name, "CHAR") && sizes.size() == 1) return dbf::FieldDef{"", dbf::FieldType::Character, sizes[0], 0};
  if (equalsNoCase(name, "NUMERIC") && (sizes.size() == 1 || sizes.size() == 2))
    return dbf::FieldDef{"", dbf::FieldType::Numeric, sizes[0], uint8_t(sizes.size() == 2 ? sizes[1] : 0)};
  if (equalsNoCase(name, "DATE") && sizes.empty()) return dbf::FieldDef{"", dbf::FieldType::Date, 8, 0};
  if (equalsNoCase(name, "BOOLEAN") && sizes.empty()) return dbf::FieldDef{"", dbf::FieldType::Logical, 1, 0};
  return std::nullopt;
}

}  // namespace

std::optional<AddColumn> parseAddColumn(std::string_view text) {
  const Tokens t = sqlTokens(text);
  if (t.size() < 5 || !equalsNoCase(t[0], "ALTER") || !equalsNoCase(t[1], "TABLE") || !isName(t[2]))
    return std::nullopt;
  AddColumn change;
  change.table = unquotedName(t[2]);
  size_t at = 3;
  // The tokenizer splits an unquoted file name at its dot, so "ped.dbf" arrives as three tokens
  // and is joined back into one table name.
  if (t.size() > at + 1 && t[at] == "." && isWord(t[at + 1])) {  // an unquoted file name: ped.dbf
    change.table += "." + std::string(t[at + 1]);
    at += 2;
  }
  if (at >= t.size() || !equalsNoCase(t[at], "ADD")) return std::nullopt;
  // COLUMN is optional: both "ADD c" and "ADD COLUMN c" reach the column name.
  if (++at < t.size() && equalsNoCase(t[at], "COLUMN")) ++at;
  if (at >= t.size() || !isName(t[at])) return std::nullopt;
  const auto type = columnType(t, at + 1);
  // Once the text reads as ALTER TABLE name ADD column, a missing or unknown type throws rather
  // than returning nothing, so the statement never goes on to SQLite.
  if (!type) throw SqlError("column type not one of CHAR(n), NUMERIC(n[,d]), DATE, BOOLEAN: " + std::string(text));
  change.field = *type;
  change.field.name = unquotedName(t[at]);
  return change;
}

// The table name is resolved against the folder's files the same way a SELECT resolves it.
void runAddColumn(const std::filesystem::path& folder, const AddColumn& change) {
  const auto file = tableFile(folder, change.table);
  if (!file) throw SqlError("no such table: " + change.table);
  // Every exception from opening the table or adding the column is thrown again as SqlError, the
  // one error type LocalSql's callers see.
  try {
    dbf::Table::openWaiting(*file, dbf::OpenMode::Exclusive)->addColumn(change.field);
  } catch (const std::exception& e) {
    throw SqlError(e.what());
  }
}

}  // namespace orq::sql
