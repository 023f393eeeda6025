// The rewrite of the program's SQL text and the recognition of ALTER TABLE ... ADD.
#include <gtest/gtest.h>

#include "store/sql/AddColumn.h"
#include "store/sql/LocalSql.h"
#include "store/sql/SqlText.h"

namespace orq::sql {
namespace {

// Only bare names ending in .dbf, in any case, become quoted; text inside string literals, quoted
// names and comments stays as it was, a dot with spaces around it is no file name, and an
// unterminated literal leaves the rest of the text untouched.
TEST(SqlTextTest, QuotesUnquotedFileNamesOnly) {
  struct Case {
    const char* text;
    const char* rewritten;
  };
  const Case cases[] = {
      {"SELECT * FROM Ped.dbf WHERE c_ped=12", "SELECT * FROM \"Ped.dbf\" WHERE c_ped=12"},
      {"UPDATE ped.DBF SET M_MENOR = FALSE", "UPDATE \"ped.DBF\" SET M_MENOR = FALSE"},
      {"SELECT ped.c_ped FROM \"ped.DBF\" ped", "SELECT ped.c_ped FROM \"ped.DBF\" ped"},
      {"SELECT 'a.dbf', \"b.dbf\" -- c.dbf\n/* d.dbf */", "SELECT 'a.dbf', \"b.dbf\" -- c.dbf\n/* d.dbf */"},
      {"SELECT 'it''s x.dbf' FROM y.dbf", "SELECT 'it''s x.dbf' FROM \"y.dbf\""},
      {"SELECT * FROM ped . dbf", "SELECT * FROM ped . dbf"},
      {"SELECT * FROM 'unterminated x.dbf", "SELECT * FROM 'unterminated x.dbf"},
  };
  for (const auto& c : cases) EXPECT_EQ(prepareSqlText(c.text).text, c.rewritten) << c.text;
}

TEST(SqlTextTest, NamesEveryIdentifierOnceIgnoringCase) {
  // Each name once, in first-seen order and first spelling: PED repeats ped and is dropped,
  // keywords count as names, brackets, backticks and quotes are removed, and the parameter appears
  // without its colon.
  const SqlText sql = prepareSqlText("SELECT ped.c_ped, [x y], `z` FROM \"ped.DBF\" ped, Org.dbf WHERE PED.c_ped = :c");
  EXPECT_EQ(sql.names, (std::vector<std::string>{"SELECT", "ped", "c_ped", "x y", "z", "FROM", "ped.DBF", "Org.dbf",
                                                 "WHERE", "c"}));
}

// Any case, the optional COLUMN, a quoted name, spaces inside the parentheses and a trailing
// semicolon are accepted; other statements and an ADD with no column give an empty result, while
// an ADD whose type is not accepted throws instead.
TEST(SqlTextTest, RecognisesAddColumnAndNothingElse) {
  const auto change = parseAddColumn("alter table ped.dbf add column \"C_PREFIJO\" Char ( 20 ) ;");
  ASSERT_TRUE(change);
  EXPECT_EQ(change->table, "ped.dbf");
  EXPECT_EQ(change->field.name, "C_PREFIJO");
  EXPECT_EQ(change->field.type, dbf::FieldType::Character);
  EXPECT_EQ(change->field.length, 20);
  for (const char* other : {"ALTER TABLE ped RENAME TO x", "ALTER TABLE ped DROP COLUMN x", "SELECT 1", "ALTER TABLE",
                            "ALTER TABLE ped ADD"})
    EXPECT_FALSE(parseAddColumn(other)) << other;
  for (const char* badType :
       {"ALTER TABLE ped ADD x CHAR", "ALTER TABLE ped ADD x NUMERIC(10,2,1)", "ALTER TABLE ped ADD x DATE(8)",
        "ALTER TABLE ped ADD x CHAR(20) NOT NULL", "ALTER TABLE ped ADD x MEMO"})
    EXPECT_THROW(parseAddColumn(badType), SqlError) << badType;
}

}  // namespace
}  // namespace orq::sql
