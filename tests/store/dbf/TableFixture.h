// A small table with a column of every kind and tags on a number, a text and a date.
#pragma once

#include <gtest/gtest.h>

#include "store/dbf/Table.h"
#include "tests/support/TempFolder.h"

namespace orq::dbf::test {

// Six columns, one of each field type, and three tags, each named after the single column it keys:
// C_PED numeric, X_APE1 text, F_PED date. Tests seek through these tag names. The level chooses
// the file flavour, and both DBase4 and DBase3 are used.
inline TableDesign sampleDesign(DbfLevel level = DbfLevel::DBase4) {
  return TableDesign{level,
                     {{"C_PED", FieldType::Numeric, 8, 0},
                      {"X_APE1", FieldType::Character, 15, 0},
                      {"F_PED", FieldType::Date, 8, 0},
                      {"M_ENVIADO", FieldType::Logical, 1, 0},
                      {"N_IMPORTE", FieldType::Numeric, 10, 2},
                      {"X_OBS", FieldType::Memo, 10, 0}},
                     {{"C_PED", "C_PED"}, {"X_APE1", "X_APE1"}, {"F_PED", "F_PED"}}};
}

// Every value comes from `number` and follows sampleDesign's column order. For 7: date 2026-08-08
// (1 + 7 % 12, 1 + 7 % 28), logical false because 7 is odd, amount 1.75. Without a memo the sixth
// value is the empty Value.
inline std::vector<Value> sampleRow(double number, const std::string& name, std::optional<std::string> memo = {}) {
  return {number, name, Date{2026, 1 + int(number) % 12, 1 + int(number) % 28}, int(number) % 2 == 0, number / 4,
          memo ? Value(Blob{*memo}) : Value{}};
}

class TableTestBase : public ::testing::Test {
 protected:
  std::filesystem::path makeTable(const std::string& name = "PED.DBF", DbfLevel level = DbfLevel::DBase4) {
    const auto path = folder_ / name;
    Table::create(path, sampleDesign(level));
    return path;
  }
  std::string snapshot(const std::filesystem::path& dbf) {
    std::string all;
    // Joins the table file and its .DBT and .MDX companions, so a single comparison of two
    // snapshots catches a byte written to any of the three.
    for (const char* ext : {".DBF", ".DBT", ".MDX"}) all += orq::test::readFile(companionFile(dbf, ext));
    return all;
  }
  // makeTable places every table it creates in this folder.
  orq::test::TempFolder folder_;
};

}  // namespace orq::dbf::test
