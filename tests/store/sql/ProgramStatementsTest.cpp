// The statements the program writes, run exactly as written: look-ups, purge, the names
// search, the upgrade's UPDATE and ALTER TABLE, and the refusals the program shows.
#include <gtest/gtest.h>

#include "tests/store/sql/SqlFixture.h"

namespace orq::sql::test {
namespace {

// Replaces every '\n' with lineEnd; the next search starts past the inserted text, so the '\n'
// inside a "\r\n" replacement is not found again. Example: "a\nb" becomes "a\r\nb", and the search
// resumes at index 3, the 'b'.
std::string withLineEnds(std::string text, const std::string& lineEnd) {
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + lineEnd.size()))
    text.replace(at, 1, lineEnd);
  return text;
}

// The join text kept with its spaces before commas, trailing spaces and line breaks, and with no
// ORDER BY, so each test appends its own tail.
constexpr const char* kOfficialLookup =
    "SELECT ped.c_ped , ped.f_ped , ped.n_expe,\n ped.x_ape1, ped.x_nom1, ped.f_con, org.x_org  \n"
    "FROM \"ped.DBF\" ped , \"org.DBF\" org\nWHERE ( ped.c_org = org.c_org )\n";

TEST_F(SqlTest, OfficialLookupJoinsTheBodyWithEitherLineEnd) {
  for (const std::string lineEnd : {"\n", "\r\n"}) {
    const ResultSet result = sql_.select(withLineEnds(std::string(kOfficialLookup) + "ORDER BY ped.c_ped", lineEnd));
    ASSERT_EQ(result.columns.size(), 7u);
    EXPECT_EQ(result.columns[0].name, "C_PED");  // SQLite names a column by its table's spelling
    EXPECT_EQ(result.columns[0].type, FieldType::Numeric);
    EXPECT_EQ(result.columns[1].type, FieldType::Date);
    EXPECT_EQ(result.columns[6].type, FieldType::Character);
    EXPECT_EQ(firstColumn(result), (std::vector<double>{5, 7, 12}));  // 9 names no body
    EXPECT_EQ(result.rows[0][6], Value(std::string("FISCALIA NORTE")));
    // Every fixture row has F_PED 2026-03-01, set by pedRow; row 0 is request 5, whose F_CON is
    // null and comes back as an empty Value.
    EXPECT_EQ(result.rows[0][1], Value(Date{2026, 3, 1}));
    EXPECT_EQ(result.rows[0][5], Value{});
    EXPECT_EQ(result.rows[2][5], Value(Date{2026, 1, 10}));
  }
}

// Logical parameters are bound as values; the second call spells the names in other cases and
// still binds them. Request 9 matches true/true but is dropped by the join, since body 3 is
// absent.
TEST_F(SqlTest, OfficialLookupFiltersOnLogicalParameters) {
  const std::string text = std::string(kOfficialLookup) +
                           "and (ped.m_enviado = :m_enviado) and (ped.m_contesta = :m_contesta)\nORDER BY ped.c_ped";
  EXPECT_EQ(firstColumn(sql_.select(text, {{"m_enviado", true}, {"m_contesta", false}})), std::vector<double>{5});
  EXPECT_EQ(firstColumn(sql_.select(text, {{"M_ENVIADO", true}, {"M_Contesta", true}})), std::vector<double>{12});
  EXPECT_EQ(firstColumn(sql_.select(text, {{"m_enviado", false}, {"m_contesta", false}})), std::vector<double>{7});
}

// Answered requests with a date before 2026-01-10: request 12 (dated 2026-01-10) is not before it,
// so only 9 is found, with C_REG 7 from pedRow. Moving the date to 2026-01-11 lets the DELETE take
// both 9 and 12.
TEST_F(SqlTest, PurgeSelectsThenDeletesAnsweredRequestsBeforeADate) {
  const std::string where = "FROM \"ped.dbf\" \nWHERE (m_contesta = True) and (f_con IS NOT NULL) and (f_con < :f_con)";
  const Params before{{"f_con", Date{2026, 1, 10}}};
  const ResultSet found = sql_.select("SELECT c_ped, c_reg \n" + where, before);
  EXPECT_EQ(firstColumn(found), std::vector<double>{9});
  EXPECT_EQ(found.rows[0][1], Value(7.0));

  EXPECT_EQ(sql_.execute("DELETE\n" + where, {{"f_con", Date{2026, 1, 11}}}), 2);
  EXPECT_EQ(firstColumn(sql_.select("SELECT c_ped FROM ped ORDER BY c_ped")), (std::vector<double>{5, 7}));
  dbf::Table ped(folder_ / "PED.DBF", dbf::OpenMode::Exclusive);  // nothing kept open: pack can follow
  // Packing removes the deleted records from the file, leaving 2 records, and the check must find
  // no fault in the packed table.
  EXPECT_TRUE(ped.pack());
  EXPECT_EQ(ped.recordCount(), 2u);
  EXPECT_TRUE(ped.check().empty());
}

// "C" names no column, so SQLite reads it as a string literal. Pedp records 3 and 6 have state C,
// but only 3 is dated before 2026-03-01, so 4 and 6 remain.
TEST_F(SqlTest, PersonalPurgeReadsADoubleQuotedLiteral) {
  const std::string where = "FROM \"pedp.dbf\" \nWHERE (c_est = \"C\") and (f_con < :f_con)";
  EXPECT_EQ(firstColumn(sql_.select("SELECT c_ped, c_reg \n" + where, {{"f_con", Date{2026, 3, 1}}})),
            std::vector<double>{3});
  EXPECT_EQ(sql_.execute("DELETE\n" + where, {{"f_con", Date{2026, 3, 1}}}), 1);
  EXPECT_EQ(firstColumn(sql_.select("SELECT c_ped FROM Pedp ORDER BY 1")), (std::vector<double>{4, 6}));
}

// The same table reached by mixed case, with or without the extension, double-quoted, bracketed or
// followed by a semicolon; the first column is always named C_PED, whatever case the query used.
TEST_F(SqlTest, LookupByNumberFindsTheTableHoweverItIsSpelled) {
  struct Case {
    const char* text;
    double found;
  };
  const Case cases[] = {{"SELECT * FROM Ped.dbf WHERE c_ped=12", 12}, {"SELECT * FROM Sup.dbf WHERE c_ped=5", 5},
                        {"SELECT * FROM ped WHERE c_ped=5", 5},       {"SELECT * FROM sup WHERE c_ped=5", 5},
                        {"SELECT * FROM PED.DBF WHERE C_PED=7", 7},   {"select * from \"Ped.Dbf\" where c_ped=9", 9},
                        {"SELECT * FROM [ped] WHERE c_ped = 12;", 12}};
  for (const auto& c : cases) {
    const ResultSet result = sql_.select(c.text);
    ASSERT_EQ(result.rows.size(), 1u) << c.text;
    EXPECT_EQ(result.rows[0][0], Value(c.found)) << c.text;
    EXPECT_EQ(result.columns[0].name, "C_PED") << c.text;
  }
  // SELECT * returns every PED column, 13 of them.
  EXPECT_EQ(sql_.select("SELECT * FROM Ped.dbf WHERE c_ped=12").columns.size(), pedDesign().fields.size());
}

// Pedp records 3 and 4 are both GOMEZ ANA, and 6 is not. A refusal passes when the SqlError
// message contains the expected part, which also covers empty text and two statements in one text.
TEST_F(SqlTest, NamesSearchTakesDoubleQuotedTextAndRefusesWhatTheEngineRefuses) {
  const ResultSet found = sql_.select("SELECT * FROM Pedp.dbf WHERE  x_ape1 = \"GOMEZ\"\n AND x_nom1 = \"ANA\"\n");
  EXPECT_EQ(firstColumn(found), (std::vector<double>{3, 4}));

  const Refusal refusals[] = {
      {"SELECT * FROM Sup.dbf WHERE n_doc=123", "no such column: n_doc"},
      {"SELECT * FROM Ped.dbf WHERE \n", "incomplete input"},
      {"SELECT * FROM Ped.dbf WHERE AND x_ape1 = \"GOMEZ\"", "near \"AND\": syntax error"},
      {"SELECT * FROM Nope.dbf", "no such table: Nope.dbf"},
      {"SELECT * FROM nope", "no such table: nope"},
      {"", "no statement in the text"},
      {"SELECT 1; SELECT 2", "one statement at a time"},
  };
  for (const auto& r : refusals) EXPECT_THAT(refusal(r.text), ::testing::HasSubstr(r.message)) << r.text;
}

// The blob is written first so that the later read proves an update of M_MENOR leaves other
// columns intact; execute returns the 4 records changed.
TEST_F(SqlTest, UpgradeClearsALogicalForEveryRecordThroughTheEngine) {
  sql_.execute("UPDATE ped SET b_huella = x'0102' WHERE c_ped = 12");
  EXPECT_EQ(sql_.execute("UPDATE ped.dbf SET M_MENOR = FALSE"), 4);
  const ResultSet result = sql_.select("SELECT m_menor, count(*) FROM ped GROUP BY m_menor");
  ASSERT_EQ(result.rows.size(), 1u);
  EXPECT_EQ(result.rows[0][0], Value(false));
  EXPECT_EQ(result.rows[0][1], Value(4.0));
  dbf::Table ped(folder_ / "PED.DBF", dbf::OpenMode::Shared);
  EXPECT_TRUE(ped.check().empty());
  // Record 1 is the first appended, request 12, with X_APE1 at index 3 and B_HUELLA at index 12 in
  // pedDesign order.
  EXPECT_EQ(ped.read(1).values[3], Value(std::string("GOMEZ")));  // other columns untouched
  EXPECT_EQ(ped.read(1).values[12], Value(dbf::Blob{"\x01\x02"}));
}

// Cases run in order on one table, each adding a new last field; the name is upper-cased, NUMERIC
// without decimals gets 0, DATE is 8 wide and BOOLEAN becomes a logical of width 1. A table opened
// anew each time reads the changed design.
TEST_F(SqlTest, AlterTableAddsColumnsOfEveryTypeTheProgramUses) {
  struct Case {
    const char* text;
    FieldDef expected;
  };
  const Case cases[] = {
      {"ALTER TABLE \"ped.dbf\" ADD C_PREFIJO CHAR(20)", chr("C_PREFIJO", 20)},
      {"ALTER TABLE \"ped.dbf\" ADD c_sufijo char(20)", chr("C_SUFIJO", 20)},
      {"ALTER TABLE \"Ped.dbf\" ADD N_REF NUMERIC(10)", num("N_REF", 10)},
      {"ALTER TABLE ped.dbf ADD n_ref2 numeric(8)", num("N_REF2", 8)},
      {"ALTER TABLE ped ADD COLUMN N_TASA NUMERIC(10,2);", num("N_TASA", 10, 2)},
      {"ALTER TABLE \"ped.dbf\" ADD F_PAGO Date", date("F_PAGO")},
      {"ALTER TABLE \"ped.dbf\" ADD M_EXCART51 BOOLEAN", logical("M_EXCART51")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sql_.execute(c.text), 0) << c.text;
    dbf::Table ped(folder_ / "PED.DBF", dbf::OpenMode::Shared);
    const FieldDef& added = ped.fields().back();
    EXPECT_EQ(added.name, c.expected.name) << c.text;
    EXPECT_EQ(added.type, c.expected.type) << c.text;
    EXPECT_EQ(added.length, c.expected.length) << c.text;
    EXPECT_EQ(added.decimals, c.expected.decimals) << c.text;
    EXPECT_TRUE(ped.check().empty()) << c.text;
  }
  // The new columns take part in SQL at once, blank until written.
  EXPECT_EQ(sql_.execute("UPDATE ped SET c_prefijo = 'AB', f_pago = :f WHERE c_ped = 12", {{"f", Date{2026, 5, 2}}}),
            1);
  // Request 5 was not written: its new character column comes back as an empty string, while the
  // new date and logical come back null.
  const ResultSet result =
      sql_.select("SELECT c_prefijo, f_pago, m_excart51 FROM ped WHERE c_ped IN (12, 5) ORDER BY c_ped");
  EXPECT_EQ(result.rows[0], (std::vector<Value>{std::string(), Value{}, Value{}}));
  EXPECT_EQ(result.rows[1], (std::vector<Value>{std::string("AB"), Date{2026, 5, 2}, Value{}}));
}

// Refusals by substring: a column that already exists, an unknown table, a type outside the
// accepted list and a width of 300.
TEST_F(SqlTest, AlterTableRefusesWhatTheEngineCannotDo) {
  const Refusal refusals[] = {
      {"ALTER TABLE \"ped.dbf\" ADD X_APE1 CHAR(15)", "already exists"},
      {"ALTER TABLE \"nope.dbf\" ADD X CHAR(1)", "no such table: nope.dbf"},
      {"ALTER TABLE \"ped.dbf\" ADD X_BLOB VARBINARY(10)", "column type not one of"},
      {"ALTER TABLE \"ped.dbf\" ADD X CHAR(300)", "column type not one of"},
  };
  for (const auto& r : refusals) EXPECT_THAT(refusal(r.text), ::testing::HasSubstr(r.message)) << r.text;
  // While another handle holds the table open, the ALTER must throw, and the design seen through
  // that handle stays at the original 13 fields.
  dbf::Table holder(folder_ / "ped.dbf", dbf::OpenMode::Shared);  // someone has the table open
  EXPECT_THROW(sql_.execute("ALTER TABLE \"ped.dbf\" ADD C_PREFIJO CHAR(20)"), SqlError);
  EXPECT_EQ(holder.fields().size(), pedDesign().fields.size());
}

}  // namespace
}  // namespace orq::sql::test
