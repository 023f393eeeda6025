// The light rewrite the program's SQL text needs before SQLite reads it, and the names in it
// that may be tables. The program writes table files unquoted with their extension
// (`FROM Ped.dbf`), which SQLite would read as table `dbf` of schema `Ped`; such a name is
// quoted here. Literals, quoted names and comments are left exactly as written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orq::sql {

struct SqlText {
  std::string text;                // ready for SQLite
  std::vector<std::string> names;  // every bare or quoted identifier, once (ignoring case)
};

SqlText prepareSqlText(std::string_view text);

// The name between the quotes of an identifier token ("x", [x], `x`), or the bare word.
std::string unquotedName(std::string_view token);

// `name` as a double-quoted SQL identifier.
std::string quotedIdentifier(std::string_view name);

// The tokens of `text` that are neither blanks nor comments, in order.
std::vector<std::string_view> sqlTokens(std::string_view text);

}  // namespace orq::sql
