// A program folder with the tables the program's SQL works on, cut down to the columns the
// statements use, spelled as an installation spells the files (PED.DBF, Pedp.DBF, sup.dbf,
// org.DBF). All names are invented.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/dbf/Table.h"
#include "store/sql/LocalSql.h"
#include "tests/support/TempFolder.h"

namespace orq::sql::test {

using dbf::Date;
using dbf::FieldDef;
using dbf::FieldType;
using dbf::Value;

// The helpers build FieldDef as {name, type, length, decimals}; a date is always 8 wide and a
// logical 1 wide.
inline FieldDef chr(const char* name, int width) { return {name, FieldType::Character, uint8_t(width), 0}; }
inline FieldDef num(const char* name, int width, int decimals = 0) {
  return {name, FieldType::Numeric, uint8_t(width), uint8_t(decimals)};
}
inline FieldDef date(const char* name) { return {name, FieldType::Date, 8, 0}; }
inline FieldDef logical(const char* name) { return {name, FieldType::Logical, 1, 0}; }

// PED.DBF columns, in this order, for pedRow().
inline dbf::TableDesign pedDesign() {
  // Thirteen fields at dBase IV level, whose order pedRow must follow; the last element declares
  // an index tag C_PED over the C_PED column.
  return {dbf::DbfLevel::DBase4,
          {num("C_PED", 8),
           date("F_PED"),
           num("N_EXPE", 10),
           chr("X_APE1", 15),
           chr("X_NOM1", 15),
           date("F_CON"),
           num("C_ORG", 4),
           logical("M_ENVIADO"),
           logical("M_CONTESTA"),
           num("C_REG", 4),
           logical("M_MENOR"),
           num("N_IMPORTE", 10, 2),
           {"B_HUELLA", FieldType::Binary, 10, 0}},
          {{"C_PED", "C_PED"}}};
}

// The PED columns a test chooses; pedRow fixes the others.
struct Ped {
  double cPed;
  std::string surname, name;
  Value fCon;
  double cOrg;
  bool sent, answered;
};

// Thirteen values in pedDesign order: F_PED always 2026-03-01, N_EXPE 1000 plus the number
// (request 12 gets 1012), C_REG 7, M_MENOR true, N_IMPORTE and B_HUELLA null.
inline std::vector<Value> pedRow(const Ped& p) {
  return {p.cPed, Date{2026, 3, 1}, 1000 + p.cPed, p.surname, p.name,  p.fCon, p.cOrg,
          p.sent, p.answered,       7.0,           true,      Value{}, Value{}};
}

// A statement and a part of the message it must be refused with.
struct Refusal {
  const char* text;
  const char* message;
};

class SqlTest : public ::testing::Test {
 protected:
  // Four requests. org holds only bodies 1 and 2, so request 9 (body 3) drops out of every join.
  // In Pedp, 3 and 4 share one name and 3 and 6 have state C; sup holds one record, request 5.
  void SetUp() override {
    dbf::Table::create(folder_ / "PED.DBF", pedDesign());
    appendRows("PED.DBF", {pedRow({12, "GOMEZ", "ANA", Date{2026, 1, 10}, 1, true, true}),
                           pedRow({5, "PEREZ", "LUIS", Value{}, 2, true, false}),
                           pedRow({7, "GOMEZ", "EVA", Date{2026, 2, 20}, 1, false, false}),
                           pedRow({9, "RUIZ", "ANA", Date{2025, 12, 1}, 3, true, true})});
    dbf::Table::create(folder_ / "org.DBF",
                       {dbf::DbfLevel::DBase4, {num("C_ORG", 4), chr("X_ORG", 40)}, {{"C_ORG", "C_ORG"}}});
    appendRows("org.DBF", {{1.0, std::string("JUZGADO PRIMERO")}, {2.0, std::string("FISCALIA NORTE")}});
    dbf::Table::create(folder_ / "Pedp.DBF", {dbf::DbfLevel::DBase4,
                                              {num("C_PED", 8), chr("X_APE1", 15), chr("X_NOM1", 15), chr("C_EST", 1),
                                               date("F_CON"), num("C_REG", 4)},
                                              {{"C_PED", "C_PED"}}});
    appendRows("Pedp.DBF", {{3.0, std::string("GOMEZ"), std::string("ANA"), std::string("C"), Date{2026, 1, 5}, 7.0},
                            {4.0, std::string("GOMEZ"), std::string("ANA"), std::string("P"), Date{2026, 1, 5}, 7.0},
                            {6.0, std::string("SOSA"), std::string("RAUL"), std::string("C"), Date{2026, 4, 1}, 7.0}});
    dbf::Table::create(
        folder_ / "sup.dbf",
        {dbf::DbfLevel::DBase4, {num("C_PED", 8), num("C_REG", 4), chr("X_APE1", 15)}, {{"C_PED", "C_PED"}}});
    appendRows("sup.dbf", {{5.0, 7.0, std::string("PEREZ")}});
  }

  // Opens the file shared for this call only and appends the rows in the order given.
  void appendRows(const std::string& file, const std::vector<std::vector<Value>>& rows) {
    dbf::Table table(folder_ / file, dbf::OpenMode::Shared);
    for (const auto& row : rows) table.append(row);
  }

  // The message of the SqlError a statement ends in; "(accepted)" when it runs.
  std::string refusal(const std::string& text) {
    // Returns "(accepted)" when the statement runs, so a substring match against an expected
    // message fails and shows that text.
    try {
      sql_.execute(text);
    } catch (const SqlError& e) {
      return e.what();
    }
    return "(accepted)";
  }

  // The first column of every row, as numbers.
  static std::vector<double> firstColumn(const ResultSet& result) {
    std::vector<double> values;
    // row.at(0) throws on an empty row, and std::get<double> throws when the first value is not a
    // number, such as a null.
    for (const auto& row : result.rows) values.push_back(std::get<double>(row.at(0)));
    return values;
  }

  orq::test::TempFolder folder_;
  // Declared after folder_, so the folder exists before LocalSql is built on its path and outlives
  // it at destruction.
  LocalSql sql_{folder_.path()};
};

}  // namespace orq::sql::test
