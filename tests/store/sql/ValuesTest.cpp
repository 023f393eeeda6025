// Values between the tables and SQL: each kind of column read back as its own kind,
// parameters of each kind bound (never pasted), and writes that a column cannot hold.
#include <gtest/gtest.h>

#include "tests/store/sql/SqlFixture.h"

namespace orq::sql::test {
namespace {

// Expression columns get types too: the comparison and c_ped + 0.5 are numeric and upper() is
// character. The comparison is 1 because a date compares as ISO text and 2026-01-10 sorts before
// 2026-02-01.
TEST_F(SqlTest, ColumnsComeBackAsTheirOwnKind) {
  // x'00ff41' stores the bytes 00 FF 41; the expected Blob is built with an explicit length of 3
  // because its first byte is a null.
  sql_.execute("UPDATE ped SET n_importe = 12.25, b_huella = x'00ff41' WHERE c_ped = 12");
  const ResultSet r = sql_.select(
      "SELECT c_ped, x_ape1, f_con, m_enviado, n_importe, b_huella, f_con < '2026-02-01', "
      "c_ped + 0.5, upper(x_nom1) FROM ped WHERE c_ped = 12");
  ASSERT_EQ(r.rows.size(), 1u);
  const std::vector<FieldType> types = {FieldType::Numeric, FieldType::Character, FieldType::Date,
                                        FieldType::Logical, FieldType::Numeric,   FieldType::Binary,
                                        FieldType::Numeric, FieldType::Numeric,   FieldType::Character};
  for (size_t i = 0; i < types.size(); ++i) EXPECT_EQ(r.columns[i].type, types[i]) << r.columns[i].name;
  const std::vector<Value> expected = {12.0,
                                       std::string("GOMEZ"),
                                       Date{2026, 1, 10},
                                       true,
                                       12.25,
                                       dbf::Blob{std::string("\0\xff"
                                                             "A",
                                                             3)},
                                       1.0,
                                       12.5,
                                       std::string("ANA")};
  EXPECT_EQ(r.rows[0], expected);
  // Inside SQL a date is ISO text and a whole number an integer.
  EXPECT_EQ(sql_.select("SELECT f_con || '/' || c_ped FROM ped WHERE c_ped = 12").rows[0][0],
            Value(std::string("2026-01-10/12")));
}

// The parameter is supplied as "V" and still binds :v. Dates compare as values: requests 12 and 7
// fall on or after 2026-01-10, 9 is earlier and 5 is null; IS with a null value finds nulls, and
// B_HUELLA is null for all four.
TEST_F(SqlTest, ParametersOfEveryKindAreBoundAsValues) {
  struct Case {
    const char* where;
    Value value;
    std::vector<double> found;
  };
  const Case cases[] = {
      {"c_ped = :v", 12.0, {12}},
      {"x_ape1 = :v", std::string("GOMEZ"), {7, 12}},
      {"x_ape1 = :v", std::string("GOMEZ' OR 'a'='a"), {}},  // a value, not text of the statement
      {"f_con >= :v", Date{2026, 1, 10}, {7, 12}},
      {"m_contesta = :v", true, {9, 12}},
      {"f_con IS :v", Value{}, {5}},
      {"b_huella IS :v", Value{}, {5, 7, 9, 12}},
  };
  for (const auto& c : cases) {
    const std::string text = std::string("SELECT c_ped FROM ped WHERE ") + c.where + " ORDER BY c_ped";
    EXPECT_EQ(firstColumn(sql_.select(text, {{"V", c.value}})), c.found) << c.where;
  }
  // A name with no supplied value and a positional ? both end in SqlError.
  EXPECT_THROW(sql_.select("SELECT c_ped FROM ped WHERE c_ped = :missing", {{"v", 1.0}}), SqlError);
  EXPECT_THROW(sql_.select("SELECT c_ped FROM ped WHERE c_ped = ?", {{"v", 1.0}}), SqlError);
}

// Too long for 15 characters, nine digits for a width of 8, a date not in ISO form, text for a
// logical, text for a number and a change of record number; each message names the field, and the
// file's bytes afterwards equal those before.
TEST_F(SqlTest, WritesTheColumnCannotHoldAreRefusedWithTheFieldNamed) {
  const std::string before = orq::test::readFile(folder_ / "PED.DBF");
  const Refusal cases[] = {
      {"UPDATE ped SET x_ape1 = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ' WHERE c_ped = 12", "X_APE1"},
      {"UPDATE ped SET c_ped = 123456789 WHERE c_ped = 12", "C_PED"},
      {"UPDATE ped SET f_con = '10/01/2026' WHERE c_ped = 12", "F_CON"},
      {"UPDATE ped SET m_enviado = 'yes' WHERE c_ped = 12", "M_ENVIADO"},
      {"UPDATE ped SET c_ped = 'doce' WHERE c_ped = 12", "C_PED"},
      {"UPDATE ped SET rowid = 40 WHERE c_ped = 12", "record numbers"},
  };
  for (const auto& c : cases) EXPECT_THAT(refusal(c.text), ::testing::HasSubstr(c.message)) << c.text;
  EXPECT_EQ(orq::test::readFile(folder_ / "PED.DBF"), before);
}

// execute returns 1; the new record is record 2, after the fixture's one, the C_PED tag finds it
// at once, and the Ñ reads back unchanged.
TEST_F(SqlTest, InsertAppendsThroughTheEngine) {
  EXPECT_EQ(sql_.execute("INSERT INTO sup (c_ped, c_reg, x_ape1) VALUES (:c, 7, :a)",
                         {{"c", 31.0}, {"a", std::string("NUÑEZ")}}),
            1);
  dbf::Table sup(folder_ / "sup.dbf", dbf::OpenMode::Shared);
  EXPECT_EQ(sup.seek("C_PED", 31.0), std::vector<uint32_t>{2});
  EXPECT_EQ(sup.read(2).values[2], Value(std::string("NUÑEZ")));
  EXPECT_TRUE(sup.check().empty());
}

}  // namespace
}  // namespace orq::sql::test
