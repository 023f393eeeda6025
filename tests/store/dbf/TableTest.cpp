// Reading and writing records, and index maintenance through every kind of change.
#include <map>
#include <random>

#include "store/dbf/DbfError.h"
#include "tests/store/dbf/TableFixture.h"

namespace orq::dbf::test {
namespace {

class TableTest : public TableTestBase {};

// Runs once per level, with different file names so the two tables share the folder. Record 2
// holds only empty values, and the 3000-character memo is far longer than the others.
TEST_F(TableTest, StoresAndReadsBackEveryKindOfValue) {
  for (auto level : {DbfLevel::DBase4, DbfLevel::DBase3}) {
    const auto path = makeTable(level == DbfLevel::DBase4 ? "A.DBF" : "B.DBF", level);
    const std::string longMemo(3000, 'x');
    {
      Table table(path, OpenMode::Shared);
      // Ñ and ó are in Windows-1252 and must be accepted; a non-1252 name is refused in the next
      // test.
      table.append(sampleRow(7, "PEÑA", "observación"));
      table.append({Value{}, Value{}, Value{}, Value{}, Value{}, Value{}});
      table.append(sampleRow(9, "O'HARA", longMemo));
    }
    Table table(path, OpenMode::Shared);
    ASSERT_EQ(table.recordCount(), 3u);
    EXPECT_EQ(table.read(1).values, sampleRow(7, "PEÑA", "observación"));
    for (const auto& v : table.read(2).values)
      EXPECT_TRUE(isNull(v) || v == Value(std::string()));
    EXPECT_EQ(table.read(3).values, sampleRow(9, "O'HARA", longMemo));
    EXPECT_TRUE(table.check().empty());
  }
}

// Each row must be refused by both append and update before anything reaches disk, which the
// snapshot over all three files proves. For example, 123456789 has nine digits while C_PED is
// eight wide.
TEST_F(TableTest, ARefusedValueWritesNothing) {
  const auto path = makeTable();
  Table table(path, OpenMode::Shared);
  table.append(sampleRow(1, "GOMEZ", "memo"));
  const std::string before = snapshot(path);
  const std::vector<std::vector<Value>> refused = {
      sampleRow(123456789, "GOMEZ"),                     // wider than C_PED
      sampleRow(2, "漢字"),                              // not Windows-1252
      sampleRow(2, "A NAME LONGER THAN FIFTEEN"),        // longer than X_APE1
      {1.0, std::string("X")},                           // too few values
  };
  for (const auto& row : refused) {
    EXPECT_THROW(table.append(row), DbfError);
    EXPECT_THROW(table.update(1, row), DbfError);
  }
  EXPECT_EQ(snapshot(path), before);
}

// Seed 42 makes the run repeatable. `live` mirrors every record that is not deleted, with its
// C_PED. Keys are drawn from 0 to 499, so a seek for 500 must find nothing.
TEST_F(TableTest, IndexFollowsEveryChange) {
  const auto path = makeTable();
  Table table(path, OpenMode::Shared);
  std::mt19937 random(42);
  std::map<uint32_t, double> live;  // recno -> C_PED
  for (int step = 0; step < 3000; ++step) {
    const int action = int(random() % 10);
    // Actions 0 to 5, about 60%, append; an append is forced when no live record is left to
    // change.
    if (action < 6 || live.empty()) {
      const double key = double(random() % 500);
      live[table.append(sampleRow(key, "N" + std::to_string(int(key))))] = key;
      continue;
    }
    auto it = std::next(live.begin(), long(random() % live.size()));
    if (action < 8) {
      const double key = double(random() % 500);
      table.update(it->first, sampleRow(key, "M" + std::to_string(int(key))));
      it->second = key;
    } else {
      // Action 8 deletes for good and drops the record from `live`. Action 9 deletes and restores
      // at once, so the record stays live and must come back into the index with its key.
      table.setDeleted(it->first, true);
      if (action == 9) table.setDeleted(it->first, false);
      else live.erase(it);
    }
  }
  EXPECT_TRUE(table.check().empty());
  for (double key : {0.0, 17.0, 499.0, 500.0}) {
    std::vector<uint32_t> expected;
    for (const auto& [recno, k] : live)
      if (k == key) expected.push_back(recno);
    // `live` is a map, so `expected` is in ascending record order: seek must return equal keys in
    // that order. It also finds the tag under its lower-case name.
    EXPECT_EQ(table.seek("c_ped", key), expected) << key;
  }
  const auto order = table.indexOrder("C_PED");
  ASSERT_EQ(order.size(), live.size());
  // Deleted records are absent from the order, and C_PED never decreases along it.
  for (size_t i = 1; i < order.size(); ++i) EXPECT_LE(live[order[i - 1]], live[order[i]]);
  // Appends name a record "N<key>" and updates name it "M<key>", so the two name seeks together
  // must find as many records as the C_PED seek for 17.
  EXPECT_EQ(table.seek("X_APE1", std::string("N17")).size() + table.seek("X_APE1", std::string("M17")).size(),
            table.seek("C_PED", 17.0).size());
  // C_PED is eight digits wide, so 1e12 cannot be stored and no record can match it.
  EXPECT_TRUE(table.seek("C_PED", 1e12).empty());  // a key the column cannot hold matches nothing
}

TEST_F(TableTest, OpensWhateverTheCaseOfTheName) {
  makeTable("PED.DBF");
  Table table(folder_ / "ped.dbf", OpenMode::Shared);
  // Opening by a lower-case name reports the file under its stored upper-case name.
  EXPECT_EQ(table.path().filename(), "PED.DBF");
  EXPECT_EQ(table.fieldIndex("x_ape1"), 1);
}

// The column is stored as C_PAGO_DOM and is still found by its full name in any case. Two names
// that share their first ten characters would collide, so create refuses them.
TEST_F(TableTest, LongColumnNamesAreStoredUnderTheirFirstTenCharacters) {
  const auto path = folder_ / "pedp.dbf";
  Table::create(path, {DbfLevel::DBase4, {{"C_PAGO_DOMIC", FieldType::Character, 32, 0}}, {}});
  Table table(path, OpenMode::Shared);
  EXPECT_EQ(table.fields()[0].name, "C_PAGO_DOM");
  EXPECT_EQ(table.fieldIndex("c_pago_domic"), 0);
  EXPECT_THROW(Table::create(folder_ / "x.dbf", {DbfLevel::DBase4,
                                                  {{"C_PAGO_DOMIC", FieldType::Character, 1, 0},
                                                   {"C_PAGO_DOMX", FieldType::Character, 1, 0}},
                                                  {}}),
               DbfError);
}

TEST_F(TableTest, RefusesToCreateOverAnExistingTable) {
  makeTable("PED.DBF");
  EXPECT_THROW(Table::create(folder_ / "ped.dbf", sampleDesign()), DbfError);
}

}  // namespace
}  // namespace orq::dbf::test
