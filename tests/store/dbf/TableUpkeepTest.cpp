// Pack, index regeneration, restructures, damaged indexes and repair after an interrupted change.
#include "store/dbf/DbfError.h"
#include "store/dbf/MdxFile.h"
#include "tests/store/dbf/TableFixture.h"

namespace orq::dbf::test {
namespace {

// Row i gets C_PED rows - i, so keys fall as record numbers rise: with 50 rows, record 1 holds 49
// and record 3 holds 47.
class TableUpkeepTest : public TableTestBase {
 protected:
  std::filesystem::path filledTable(int rows) {
    const auto path = makeTable();
    Table table(path, OpenMode::Exclusive);
    for (int i = 1; i <= rows; ++i) table.append(sampleRow(rows - i, "P" + std::to_string(i), "memo " + std::to_string(i)));
    return path;
  }
};

TEST_F(TableUpkeepTest, PackRemovesDeletedRecordsAndKeepsTheRest) {
  const auto path = filledTable(50);
  Table table(path, OpenMode::Exclusive);
  // Deletes records 1, 4, 7 … 49, seventeen in all, which leaves 33. Old record 2 becomes record
  // 1, and old record 3 (C_PED 47) becomes record 2.
  for (uint32_t recno = 1; recno <= 50; recno += 3) table.setDeleted(recno, true);
  const auto kept = table.read(2);
  ASSERT_TRUE(table.pack());
  EXPECT_EQ(table.recordCount(), 33u);
  EXPECT_EQ(table.read(1).values, kept.values);
  EXPECT_EQ(table.seek("C_PED", 47.0), std::vector<uint32_t>{2});  // was record 3
  EXPECT_TRUE(table.check().empty());
}

// With nothing deleted and the index current, pack and reindex both report false and leave every
// byte of the three files unchanged.
TEST_F(TableUpkeepTest, PackAndReindexLeaveAHealthyTableUntouched) {
  const auto path = filledTable(30);
  const std::string before = snapshot(path);
  {
    Table table(path, OpenMode::Exclusive);
    EXPECT_FALSE(table.pack());
    EXPECT_FALSE(table.reindex());
  }
  EXPECT_EQ(snapshot(path), before);
}

TEST_F(TableUpkeepTest, PackNeedsTheTableToItself) {
  // Pack needs an exclusive opening; a shared handle throws.
  Table table(filledTable(3), OpenMode::Shared);
  EXPECT_THROW(table.pack(), DbfError);
}

// The copied index predates the append of record 41 and the deletion of record 5. Put back in
// place, it still opens, check reports the mismatch, and reindex rebuilds it so that record 41 (40
// rows plus one) is found.
TEST_F(TableUpkeepTest, ReindexRepairsAStaleIndex) {
  const auto path = filledTable(40);
  const auto stale = folder_ / "stale.mdx";
  std::filesystem::copy_file(companionFile(path, ".MDX"), stale);
  {
    Table table(path, OpenMode::Exclusive);
    table.append(sampleRow(100, "NEW"));
    table.setDeleted(5, true);
  }
  std::filesystem::copy_file(stale, companionFile(path, ".MDX"), std::filesystem::copy_options::overwrite_existing);
  Table table(path, OpenMode::Exclusive);  // a stale but well-formed index opens
  EXPECT_FALSE(table.check().empty());
  EXPECT_TRUE(table.reindex());
  EXPECT_TRUE(table.check().empty());
  EXPECT_EQ(table.seek("C_PED", 100.0), std::vector<uint32_t>{41});
}

TEST_F(TableUpkeepTest, AddAndWidenColumnsKeepEveryValue) {
  const auto path = filledTable(20);
  std::vector<Record> before;
  {
    Table table(path, OpenMode::Shared);
    // The values are read under a shared opening that closes before the exclusive one.
    for (uint32_t r = 1; r <= 20; ++r) before.push_back(table.read(r));
  }
  Table table(path, OpenMode::Exclusive);
  // A column name that differs only in case counts as a duplicate. widenColumn reports false when
  // the column already has the target width. The added column comes last and reads empty for
  // existing records.
  table.addColumn({"m_menor", FieldType::Logical, 1, 0});
  EXPECT_THROW(table.addColumn({"M_MENOR", FieldType::Logical, 1, 0}), DbfError);
  EXPECT_TRUE(table.widenColumn("X_APE1", 15, 25));   // an indexed text column: its key grows too
  EXPECT_TRUE(table.widenColumn("C_PED", 8, 10));
  EXPECT_FALSE(table.widenColumn("X_APE1", 15, 25));  // already widened: nothing to do
  EXPECT_EQ(table.fields()[1].length, 25);
  for (uint32_t r = 1; r <= 20; ++r) {
    auto values = table.read(r).values;
    EXPECT_TRUE(isNull(values.back()));
    values.pop_back();
    EXPECT_EQ(values, before[r - 1].values);
  }
  // A 25-character name can be stored and found only if the X_APE1 index key grew along with the
  // column.
  table.update(1, [&] { auto v = table.read(1).values; v[1] = std::string("TWENTY-FIVE CHARACTERS OK"); return v; }());
  EXPECT_EQ(table.seek("X_APE1", std::string("TWENTY-FIVE CHARACTERS OK")), std::vector<uint32_t>{1});
  EXPECT_TRUE(table.check().empty());
}

// The error names the index file. With the index removed, opening still fails, because the
// design's tags need it.
TEST_F(TableUpkeepTest, DamagedIndexRefusesToOpen) {
  const auto path = filledTable(5);
  const auto mdx = companionFile(path, ".MDX");
  std::string bytes = orq::test::readFile(mdx);
  bytes[0] = 0x7F;  // not an MDX version
  orq::test::writeFile(mdx, bytes);
  try {
    Table table(path, OpenMode::Shared);
    FAIL() << "opened";
  } catch (const DbfError& e) {
    EXPECT_NE(std::string(e.what()).find("PED.MDX"), std::string::npos) << e.what();
  }
  std::filesystem::remove(mdx);
  EXPECT_THROW(Table(path, OpenMode::Shared), DbfError);
}

TEST_F(TableUpkeepTest, AnInterruptedAppendIsRepairedAtTheNextOpen) {
  const auto path = filledTable(10);
  // What a process killed in the middle of an append leaves: the transaction byte set, a
  // partial record past the counted ones, and an index that may have lost its way.
  std::string bytes = orq::test::readFile(path);
  // Byte 14 is the transaction byte. The file's last byte is overwritten and a partial record is
  // appended past the counted ones.
  bytes[14] = 1;
  bytes.back() = ' ';
  bytes += "  999 HALF-WRITTEN";
  orq::test::writeFile(path, bytes);
  // An empty index with the same three tags replaces the old one, so the open has to rebuild it:
  // ten records are counted, and record 10 holds C_PED 0.
  MdxFile::create(companionFile(path, ".MDX"), "PED", {{"C_PED", "C_PED", KeyType::Numeric, kNumericKeyLength},
                                                        {"X_APE1", "X_APE1", KeyType::Character, 15},
                                                        {"F_PED", "F_PED", KeyType::Date, kDateKeyLength}});
  Table table(path, OpenMode::Shared);
  EXPECT_EQ(table.recordCount(), 10u);
  EXPECT_TRUE(table.check().empty());
  EXPECT_EQ(table.seek("C_PED", 0.0), std::vector<uint32_t>{10});
}

}  // namespace
}  // namespace orq::dbf::test

#include "store/dbf/RestoreMdx.h"

namespace orq::dbf::test {
namespace {

// The backup is named from the table, PED_bak.mdx beside PED.DBF. Restoring it makes a table with
// a garbage index open cleanly again. Without the backup, RestoreMdxError carries this exact
// message.
TEST_F(TableUpkeepTest, RestoreMdxPutsTheBackupBack) {
  const auto path = filledTable(5);
  const auto mdx = companionFile(path, ".MDX");
  std::filesystem::copy_file(mdx, folder_ / "PED_bak.mdx");
  orq::test::writeFile(mdx, "garbage");
  EXPECT_THROW(Table(path, OpenMode::Shared), DbfError);
  RestoreMdx(path);
  EXPECT_TRUE(Table(path, OpenMode::Shared).check().empty());

  std::filesystem::remove(folder_ / "PED_bak.mdx");
  try {
    RestoreMdx(path);
    FAIL() << "restored without a backup";
  } catch (const RestoreMdxError& e) {
    EXPECT_STREQ(e.what(), "No existe Archivo PED_bak.mdx");
  }
}

}  // namespace
}  // namespace orq::dbf::test
