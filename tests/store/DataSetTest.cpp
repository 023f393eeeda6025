// Data sets over dBase tables and memory: states, navigation, events, refusals, look-ups,
// filters and master-detail links.
#include <gtest/gtest.h>

#include <functional>

#include "store/DbfDataSet.h"
#include "store/MemoryDataSet.h"
#include "store/dbf/DbfError.h"
#include "store/dbf/Table.h"
#include "tests/support/ForeignCell.h"
#include "tests/support/TempFolder.h"

namespace orq::store {
namespace {

using dbf::FieldType;

class DataSetTest : public ::testing::Test {
 protected:
  // PED rows are appended as 30, 10, 20, so file order (records 1, 2, 3) differs from key order.
  // sup has two aliases for request 10 under different offices, one for 20 and none for 30. org's
  // C_ORG is 8 digits wide while PED's is 4.
  void SetUp() override {
    dbf::Table::create(folder_ / "PED.DBF", {dbf::DbfLevel::DBase4,
                                             {{"C_PED", FieldType::Numeric, 8, 0},
                                              {"X_APE1", FieldType::Character, 15, 0},
                                              {"C_ORG", FieldType::Numeric, 4, 0},
                                              {"F_PED", FieldType::Date, 8, 0},
                                              {"M_ENVIADO", FieldType::Logical, 1, 0}},
                                             {{"C_PED", "C_PED"}}});
    dbf::Table::create(folder_ / "org.DBF", {dbf::DbfLevel::DBase4,
                                             {{"C_ORG", FieldType::Numeric, 8, 0}, {"X_ORG", FieldType::Character, 80, 0}},
                                             {{"C_ORG", "C_ORG"}}});
    dbf::Table::create(folder_ / "sup.dbf", {dbf::DbfLevel::DBase4,
                                             {{"C_PED", FieldType::Numeric, 8, 0},
                                              {"C_REG", FieldType::Numeric, 4, 0},
                                              {"X_APE1", FieldType::Character, 15, 0}},
                                             {{"C_PED", "C_PED"}}});
    dbf::Table org(folder_ / "org.DBF", dbf::OpenMode::Shared);
    org.append({1.0, std::string("JUZGADO UNO")});
    org.append({2.0, std::string("FISCALIA DOS")});
    dbf::Table ped(folder_ / "PED.DBF", dbf::OpenMode::Shared);
    for (double n : {30.0, 10.0, 20.0}) ped.append({n, "APE" + std::to_string(int(n)), 1.0, dbf::Date{2026, 1, 2}, false});
    dbf::Table sup(folder_ / "sup.dbf", dbf::OpenMode::Shared);
    sup.append({10.0, 12.0, std::string("ALIAS A")});
    sup.append({20.0, 12.0, std::string("ALIAS B")});
    sup.append({10.0, 99.0, std::string("ALIAS C")});  // another office, same number
  }

  // The index is set before open, so both data sets browse in C_PED order.
  void openInKeyOrder(std::initializer_list<DbfDataSet*> dataSets) {
    for (DbfDataSet* ds : dataSets) {
      ds->setIndexName("C_PED");
      ds->open();
    }
  }
  // Walks from the first row to eof and leaves the data set at eof.
  std::vector<int> keys(DataSet& ds) {
    std::vector<int> k;
    for (ds.first(); !ds.eof(); ds.next()) k.push_back(ds["C_PED"].asInteger());
    return k;
  }
  test::TempFolder folder_;
};

TEST_F(DataSetTest, NavigatesInIndexOrder) {
  // Opened by lowercase name, although the file was created as PED.DBF.
  DbfDataSet ds("ped", folder_.path(), "ped.dbf");
  ds.setIndexName("C_PED");
  ds.open();
  EXPECT_EQ(ds.state(), DataSetState::Browse);
  EXPECT_TRUE(ds.bof());
  EXPECT_EQ(keys(ds), (std::vector<int>{10, 20, 30}));
  EXPECT_TRUE(ds.eof());
  ds.last();
  // Field names match regardless of case.
  EXPECT_EQ(ds["c_ped"].asInteger(), 30);
  // Three steps back from 30 pass 20 and 10 and then stop at bof on the first row, which is still
  // 10.
  ds.prior();
  ds.prior();
  ds.prior();
  EXPECT_TRUE(ds.bof());
  EXPECT_EQ(ds["C_PED"].asInteger(), 10);
  EXPECT_EQ(ds.recordCount(), 3);
  ASSERT_TRUE(ds.findKey({20}));
  EXPECT_EQ(ds["X_APE1"].asString(), "APE20");
  EXPECT_FALSE(ds.findKey({21}));
  ASSERT_TRUE(ds.locate({"X_APE1"}, {"ape30"}, {.caseInsensitive = true}));
  EXPECT_EQ(ds["C_PED"].asInteger(), 30);
  // Without the option, the comparison is case-sensitive, so "ape30" does not match "APE30".
  EXPECT_FALSE(ds.locate({"X_APE1"}, {"ape30"}));
}

// Another dBase program wrote "ab12" into a number of request 20 (record 3): moving onto it
// fails and leaves the data set on the record it was on, with that record's values; saving
// the other records goes on, each into its own record, in index order or in file order.
TEST_F(DataSetTest, ARecordThatCannotBeReadLeavesTheDataSetWhereItWasAndTheOthersSave) {
  test::writeForeignCell(folder_ / "PED.DBF", 3, "C_ORG", "ab12");
  DbfDataSet ds("ped", folder_.path(), "ped.dbf");
  ds.setIndexName("C_PED");
  ds.open();
  // valueAt counts from 0 in index order while recNo counts from 1. Position 1 is request 20, the
  // unreadable one, and position 2 is request 30.
  EXPECT_THROW(ds.valueAt(1, ds["X_APE1"]), DataSetError);
  EXPECT_EQ(ds.valueAt(2, ds["X_APE1"]).toString(), "APE30");
  // Both next() and setRecNo(2) aim at request 20.
  for (const auto& move : std::initializer_list<std::function<void()>>{[&] { ds.next(); }, [&] { ds.setRecNo(2); }}) {
    EXPECT_THROW(move(), DataSetError);
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(ds["C_PED"].asInteger(), 10);
    EXPECT_EQ(ds["X_APE1"].asString(), "APE10");
  }

  DbfDataSet inFileOrder("ped", folder_.path(), "ped.dbf");  // 30, 10, then the unreadable 20
  inFileOrder.open();
  for (DbfDataSet* rows : {&ds, &inFileOrder}) {
    for (const char* name : {"PRIMERO", "SEGUNDO"}) {  // the second save starts from the first's place
      rows->edit();
      (*rows)["X_APE1"].setValue(name);
      EXPECT_NO_THROW(rows->post()) << name;
      EXPECT_EQ((*rows)["X_APE1"].asString(), name);
    }
  }
  dbf::Table table(folder_ / "PED.DBF", dbf::OpenMode::Shared);
  EXPECT_EQ(std::get<std::string>(table.read(2).values[1]), "SEGUNDO");  // request 10, saved through `ds`
  EXPECT_EQ(std::get<std::string>(table.read(1).values[1]), "SEGUNDO");  // request 30, through `inFileOrder`
  EXPECT_THROW(table.read(3), dbf::DbfError);                            // request 20 as the other program left it
}

// 15 lands second in key order, so recNo is 2. Changing key 30 to 5 makes it first, so recNo is 1.
TEST_F(DataSetTest, PostsInsertedAndEditedRecordsIntoTheirPlace) {
  DbfDataSet ds("ped", folder_.path(), "ped.dbf");
  ds.setIndexName("C_PED");
  ds.open();
  ds.insert();
  EXPECT_EQ(ds.state(), DataSetState::Insert);
  ds["C_PED"].setValue(15);
  ds["X_APE1"].setValue("NUEVO");
  ds["F_PED"].setValue(QDate(2026, 12, 11));
  ds.post();
  EXPECT_EQ(ds.recNo(), 2);
  EXPECT_EQ(keys(ds), (std::vector<int>{10, 15, 20, 30}));
  ASSERT_TRUE(ds.findKey({30}));
  ds.edit();
  ds["C_PED"].setValue(5);
  ds.post();
  EXPECT_EQ(ds.recNo(), 1);
  EXPECT_EQ(keys(ds), (std::vector<int>{5, 10, 15, 20}));
  ds.close();
  ds.open();  // what was posted is in the file
  EXPECT_EQ(keys(ds), (std::vector<int>{5, 10, 15, 20}));
  // An empty check() means the index was updated to match both posts.
  EXPECT_TRUE(dbf::Table(folder_ / "PED.DBF", dbf::OpenMode::Shared).check().empty());
}

TEST_F(DataSetTest, ARefusedPostKeepsTheClerksData) {
  DbfDataSet ds("ped", folder_.path(), "ped.dbf");
  ds.open();
  std::vector<std::string> calls;
  ds.events.beforePost = [&](DataSet& d) {
    calls.push_back("beforePost");
    // The thrown Abort stops the post, leaving Insert state and the values typed so far.
    if (d["X_APE1"].isNull()) throw Abort{};
  };
  ds.events.afterPost = [&](DataSet&) { calls.push_back("afterPost"); };
  ds.events.onNewRecord = [&](DataSet& d) {
    calls.push_back("onNewRecord");
    d["M_ENVIADO"].setValue(false);
  };
  ds.insert();
  ds["C_PED"].setValue(40);
  EXPECT_THROW(ds.post(), Abort);
  EXPECT_EQ(ds.state(), DataSetState::Insert);
  EXPECT_EQ(ds["C_PED"].asInteger(), 40);
  ds["X_APE1"].setValue("GOMEZ");
  ds.post();
  // onNewRecord runs once for the insert, beforePost once per attempt, and afterPost only for the
  // post that succeeded.
  EXPECT_EQ(calls, (std::vector<std::string>{"onNewRecord", "beforePost", "beforePost", "afterPost"}));
  EXPECT_EQ(ds.recordCount(), 4);
  ds.edit();
  ds["X_APE1"].setValue("OTRO");
  ds.cancel();
  EXPECT_EQ(ds["X_APE1"].asString(), "GOMEZ");
  EXPECT_THROW(ds["X_APE1"].setValue("X"), DataSetError);  // browsing
  EXPECT_THROW(ds.fieldByName("NOPE"), DataSetError);
}

TEST_F(DataSetTest, EngineRefusalsReachTheCallerAndLeaveTheRecordInEdit) {
  DbfDataSet ds("ped", folder_.path(), "ped.dbf");
  ds.setIndexName("C_PED");
  ds.open();
  ds.edit();
  // Nine digits do not fit the 8-digit column.
  ds["C_PED"].setValue(123456789);  // wider than the column
  EXPECT_THROW(ds.post(), DataSetError);
  EXPECT_EQ(ds.state(), DataSetState::Edit);
  ds.cancel();
  // Nothing reached the file: the key order is as it was.
  EXPECT_EQ(keys(ds), (std::vector<int>{10, 20, 30}));
}

// Two data sets on one table stand for two workstations: each has its own handle, and a
// record lock of one holds against the other as against another process.
TEST_F(DataSetTest, AnEditHoldsItsRecordAgainstEveryOtherWriterUntilSaveOrCancel) {
  DbfDataSet a("ped", folder_.path(), "ped.dbf"), b("ped", folder_.path(), "ped.dbf");
  openInKeyOrder({&a, &b});
  a.edit();
  std::vector<QString> told;
  // With a handler set, a refusal calls it and then surfaces as Abort. The holder it reports is
  // non-empty.
  b.events.onRecordRefused = [&](DataSet&, const RecordRefused& refusal) { told.push_back(refusal.holder()); };
  EXPECT_THROW(b.edit(), Abort);
  EXPECT_EQ(b.state(), DataSetState::Browse);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_FALSE(told.front().isEmpty());
  EXPECT_THROW(b.remove(), Abort);
  b.next();
  b.edit();  // another record is free
  b.cancel();
  b.first();

  // One pass saves and one cancels. Each must release the lock so b can edit again.
  for (const bool save : {true, false}) {
    if (a.state() == DataSetState::Browse) a.edit();
    a["X_APE1"].setValue("A");
    save ? a.post() : a.cancel();
    b.edit();  // free again
    b.cancel();
  }
  // Clearing the handler makes b's held edit reach a as a plain RecordRefused.
  b.events.onRecordRefused = {};
  b.edit();
  EXPECT_THROW(a.edit(), RecordRefused) << "without a handler the refusal reaches the caller";
}

TEST_F(DataSetTest, AnEditStartsFromTheRecordAsItIsNowAndASaveKeepsTheOthersWork) {
  DbfDataSet a("ped", folder_.path(), "ped.dbf"), b("ped", folder_.path(), "ped.dbf");
  openInKeyOrder({&a, &b});
  b.edit();
  b["M_ENVIADO"].setValue(true);  // another workstation sends request 10
  b.post();
  ASSERT_FALSE(a["M_ENVIADO"].asBoolean()) << "a's buffer is stale until its edit";
  bool sentWhenChecked = false;
  // Runs after the edit has reread the record, so it sees b's change.
  a.events.beforeEdit = [&](DataSet& ds) { sentWhenChecked = ds["M_ENVIADO"].asBoolean(); };
  a.edit();
  EXPECT_TRUE(sentWhenChecked) << "the rules must see the record as it is";
  a["X_APE1"].setValue("CORREGIDO");
  a.post();
  dbf::Table table(folder_ / "PED.DBF", dbf::OpenMode::Shared);
  // Record 2 in file order is request 10. Both a's new name and b's sent flag are in it.
  const auto record = table.read(2);  // request 10
  EXPECT_EQ(record.values[1], dbf::Value(std::string("CORREGIDO")));
  EXPECT_EQ(record.values[4], dbf::Value(true));
}

TEST_F(DataSetTest, ASaveOntoARecordGoneOrChangedOutsideTheLockIsRefusedKeepingTheClerksData) {
  DbfDataSet a("ped", folder_.path(), "ped.dbf"), b("ped", folder_.path(), "ped.dbf");
  openInKeyOrder({&a, &b});
  std::vector<RecordRefused::Reason> reasons;
  a.events.onRecordRefused = [&](DataSet&, const RecordRefused& refusal) { reasons.push_back(refusal.reason()); };
  // Request 10 is the first row in key order for both data sets.
  b.remove();  // request 10 deleted at another workstation
  EXPECT_THROW(a.edit(), Abort);
  EXPECT_EQ(a.state(), DataSetState::Browse);

  a.next();  // request 20
  a.edit();
  a["X_APE1"].setValue("TECLEADO");
  // Record 3 in file order is request 20, the one a is editing.
  test::writeForeignCell(folder_ / "PED.DBF", 3, "X_APE1", "OTRO PROGRAMA  ");  // a writer that takes no lock
  EXPECT_THROW(a.post(), Abort);
  EXPECT_EQ(a.state(), DataSetState::Edit);
  EXPECT_EQ(a["X_APE1"].asString(), "TECLEADO");
  EXPECT_EQ(reasons, (std::vector{RecordRefused::Reason::Gone, RecordRefused::Reason::Changed}));
  a.cancel();
  // After cancel, the other program's value shows with its trailing spaces trimmed.
  EXPECT_EQ(a["X_APE1"].asString(), "OTRO PROGRAMA");
}

TEST_F(DataSetTest, LookupAndCalculatedFieldsFollowTheRecord) {
  DbfDataSet org("org", folder_.path(), "org.dbf");
  org.setIndexName("C_ORG");
  org.open();
  DbfDataSet ds("ped", folder_.path(), "ped.dbf");
  ds.setIndexName("C_PED");
  // Adds X_ORG, found by looking up this record's C_ORG in org's C_ORG column and taking org's
  // X_ORG.
  ds.addLookupField("X_ORG", FieldKind::String, 80, "C_ORG", org, "C_ORG", "X_ORG");
  ds.addCalculatedField("c_pedido", FieldKind::String, 10);
  ds.events.onCalcFields = [](DataSet& d) { d["c_pedido"].setValue("W" + d["C_PED"].asString()); };
  ds.open();
  EXPECT_EQ(ds["X_ORG"].asString(), "JUZGADO UNO");  // small integer key finds the number key
  EXPECT_EQ(ds["c_pedido"].asString(), "W10");
  ds.edit();
  // Changing the key during the edit updates the look-up immediately. A key with no org row (7)
  // gives null.
  ds["C_ORG"].setValue(2);
  EXPECT_EQ(ds["X_ORG"].asString(), "FISCALIA DOS");
  ds["C_ORG"].setValue(7);
  EXPECT_TRUE(ds["X_ORG"].isNull());
  EXPECT_EQ(org["C_ORG"].asInteger(), 1);  // the look-up did not move the other data set
}

TEST_F(DataSetTest, FilterAndMasterDetail) {
  DbfDataSet ds("ped", folder_.path(), "ped.dbf");
  ds.setIndexName("C_PED");
  ds.open();
  // The filter only applies while filtered is on.
  ds.setFilter([](DataSet& d) { return d["C_PED"].asInteger() != 20; });
  ds.setFiltered(true);
  EXPECT_EQ(keys(ds), (std::vector<int>{10, 30}));
  ds.setFiltered(false);

  DbfDataSet sup("sup", folder_.path(), "sup.dbf");
  sup.setIndexName("C_PED");
  // Links sup's C_PED to ds's current C_PED, so sup shows only that request's aliases.
  sup.setMaster(&ds, "C_PED", "C_PED");
  sup.open();
  ds.first();
  std::vector<QString> aliases;
  for (sup.first(); !sup.eof(); sup.next()) aliases.push_back(sup["X_APE1"].asString());
  EXPECT_EQ(aliases, (std::vector<QString>{"ALIAS A", "ALIAS C"}));  // every office code
  // Request 20 has one alias. The next step reaches 30, which has none.
  ds.next();
  EXPECT_EQ(sup.recordCount(), 1);
  ds.next();
  EXPECT_TRUE(sup.isEmpty());
  sup.insert();
  EXPECT_EQ(sup["C_PED"].asInteger(), 30);  // a new alias belongs to the current request
  sup.cancel();
}

TEST(MemoryDataSet, HoldsRowsUntilEmptied) {
  MemoryDataSet ds("PedBol", {{"c_pedido", FieldKind::Integer, 0}, {"x_ape1", FieldKind::String, 15},
                              {"f_ped", FieldKind::Date, 0}, {"m_tramvirtual", FieldKind::Boolean, 0}});
  ds.open();
  EXPECT_TRUE(ds.isEmpty());
  for (int i : {3, 1, 2}) {
    ds.append();
    ds["c_pedido"].setValue(i);
    // Text dates are read as day/month/year, so "05/03/2026" is 5 March 2026.
    ds["f_ped"].setValue("05/03/2026");
    ds.post();
  }
  std::vector<int> seen;
  for (ds.first(); !ds.eof(); ds.next()) seen.push_back(ds["c_pedido"].asInteger());
  // Rows keep the order they were appended in.
  EXPECT_EQ(seen, (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(ds["f_ped"].asDate(), QDate(2026, 3, 5));
  ds.first();
  // Removing the current row moves the cursor to the following one.
  ds.remove();
  EXPECT_EQ(ds["c_pedido"].asInteger(), 1);
  ds.edit();
  // An ISO-style date text is refused with DataSetError.
  EXPECT_THROW(ds["f_ped"].setValue("2026-03-05"), DataSetError);
  ds.cancel();
  ds.emptyTable();
  EXPECT_TRUE(ds.isEmpty());
}

}  // namespace
}  // namespace orq::store
