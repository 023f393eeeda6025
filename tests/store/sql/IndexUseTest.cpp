// Equality on a column with an index tag is a seek, not a scan. Two witnesses: the plan
// SQLite chose (EXPLAIN QUERY PLAN shows the plan's description as the virtual table's
// index) and the number of records the statement fetched (LocalSql::recordsVisited).
// Changes keep the index in step, and deleted records stay invisible.
#include <gtest/gtest.h>

#include "tests/store/sql/SqlFixture.h"

namespace orq::sql::test {
namespace {

class IndexUseTest : public SqlTest {
 protected:
  static constexpr int kRecords = 3000;
  void SetUp() override {
    SqlTest::SetUp();
    std::vector<std::vector<Value>> rows;
    for (int i = 100; i < 100 + kRecords; ++i)
      rows.push_back(pedRow({double(i), i % 10 ? "LOPEZ" : "GARCIA", "MARIA", Value{}, 2, false, false}));
    appendRows("PED.DBF", rows);
  }
  std::string plan(const std::string& query) {
    std::string details;
    for (const auto& row : sql_.select("EXPLAIN QUERY PLAN " + query).rows)
      details += std::get<std::string>(row[3]) + "\n";
    return details;
  }
};

TEST_F(IndexUseTest, EqualityOnAnIndexedColumnSeeks) {
  EXPECT_NE(plan("SELECT * FROM Ped.dbf WHERE c_ped=12").find("seek C_PED"), std::string::npos);
  EXPECT_EQ(firstColumn(sql_.select("SELECT * FROM Ped.dbf WHERE c_ped=12")), std::vector<double>{12});
  EXPECT_EQ(sql_.recordsVisited(), 1u);
  EXPECT_EQ(firstColumn(sql_.select("SELECT c_ped FROM ped WHERE c_ped = :c AND x_ape1 = 'LOPEZ'", {{"c", 2101.0}})),
            std::vector<double>{2101});
  EXPECT_EQ(sql_.recordsVisited(), 1u);
  EXPECT_TRUE(sql_.select("SELECT * FROM ped WHERE c_ped = 99999").rows.empty());
  EXPECT_EQ(sql_.recordsVisited(), 0u);
}

TEST_F(IndexUseTest, OtherComparisonsScanAndStillFindEveryMatch) {
  struct Case {
    const char* query;
    std::vector<double> found;
  };
  const Case cases[] = {
      {"SELECT c_ped FROM ped WHERE c_ped = '12'", {12}},  // text SQLite converts: no seek, same answer
      {"SELECT c_ped FROM ped WHERE c_ped < 6", {5}},
      {"SELECT c_ped FROM ped WHERE x_ape1 = 'RUIZ'", {9}},
      {"SELECT c_ped FROM ped WHERE x_ape1 = 'ruiz' COLLATE NOCASE", {9}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(firstColumn(sql_.select(c.query)), c.found) << c.query;
    EXPECT_EQ(sql_.recordsVisited(), 4u + kRecords) << c.query;
  }
  EXPECT_NE(plan("SELECT c_ped FROM ped WHERE x_ape1 = 'RUIZ'").find("scan, filter X_APE1"), std::string::npos);
}

TEST_F(IndexUseTest, LikeDropsRecordsWithoutThePatternsStartAndFindsWhatSqliteFinds) {
  appendRows("PED.DBF", {pedRow({5000, "PEÑA", "ANA", Value{}, 1, false, false}),
                         pedRow({5001, "peña", "ANA", Value{}, 1, false, false}),
                         pedRow({5002, "GO%MEZ", "ANA", Value{}, 1, false, false}),
                         pedRow({5003, "", "ANA", Value{}, 1, false, false})});
  // The same condition on an expression is not handed to the scan: SQLite alone decides it.
  const char* patterns[] = {"gom%", "GOMEZ",  "_OMEZ", "G_M%",  "%",     "",       "pe%",
                            "PEÑ%", "peñ%",   "GO%",   "GO\%%", "LOP",  "lopez%", "%EZ"};
  for (const char* pattern : patterns) {
    const Params params{{"p", std::string(pattern)}};
    const auto pushed = firstColumn(sql_.select("SELECT c_ped FROM ped WHERE x_ape1 LIKE :p ORDER BY 1", params));
    const auto alone = firstColumn(sql_.select("SELECT c_ped FROM ped WHERE x_ape1 || '' LIKE :p ORDER BY 1", params));
    EXPECT_EQ(pushed, alone) << pattern;
  }
  EXPECT_NE(plan("SELECT c_ped FROM ped WHERE x_ape1 LIKE 'GO%'").find("prefix X_APE1"), std::string::npos);
  EXPECT_EQ(firstColumn(sql_.select("SELECT c_ped FROM ped WHERE c_ped LIKE '12' ORDER BY 1")),
            std::vector<double>{12});  // a number column is left to SQLite
}

TEST_F(IndexUseTest, JoinSeeksTheBodyOfEachRequest) {
  const std::string query =
      "SELECT ped.c_ped, org.x_org FROM \"ped.DBF\" ped, \"org.DBF\" org "
      "WHERE (ped.c_org = org.c_org) AND ped.x_ape1 = 'GOMEZ' ORDER BY ped.c_ped";
  EXPECT_NE(plan(query).find("seek C_ORG"), std::string::npos) << plan(query);
  const ResultSet result = sql_.select(query);
  EXPECT_EQ(firstColumn(result), (std::vector<double>{7, 12}));
  EXPECT_EQ(sql_.recordsVisited(), 4u + kRecords + 1u);  // one scan of ped; their one body sought once
}

TEST_F(IndexUseTest, AJoinSeeksEachBodyOnceAndFindsWhatAScanFinds) {
  // Every request's body: the same three keys thousands of times.
  const std::string seeking =
      "SELECT ped.c_ped, org.x_org FROM \"ped.DBF\" ped, \"org.DBF\" org WHERE ( ped.c_org = org.c_org ) "
      "ORDER BY ped.c_ped";
  const std::string scanning =
      "SELECT ped.c_ped, org.x_org FROM \"ped.DBF\" ped, \"org.DBF\" org WHERE ( ped.c_org = org.c_org + 0 ) "
      "ORDER BY ped.c_ped";
  const ResultSet sought = sql_.select(seeking);
  EXPECT_EQ(sql_.recordsVisited(), 4u + kRecords + 2u);  // bodies 1 and 2; body 3 is not there
  const ResultSet scanned = sql_.select(scanning);
  EXPECT_EQ(sought.rows, scanned.rows);
  EXPECT_EQ(sought.rows.size(), 3u + kRecords);
}

TEST_F(IndexUseTest, ChangesKeepTheIndexInStepAndDeletedRecordsVanish) {
  EXPECT_EQ(sql_.execute("DELETE FROM ped WHERE x_ape1 = 'GARCIA'"), kRecords / 10);
  EXPECT_EQ(sql_.execute("UPDATE ped SET c_ped = c_ped + 100000 WHERE c_ped = 2101"), 1);
  EXPECT_TRUE(sql_.select("SELECT * FROM ped WHERE c_ped = 2100").rows.empty());  // deleted
  EXPECT_TRUE(sql_.select("SELECT * FROM ped WHERE c_ped = 2101").rows.empty());  // key moved
  EXPECT_EQ(firstColumn(sql_.select("SELECT c_ped FROM ped WHERE c_ped = 102101")), std::vector<double>{102101});
  EXPECT_EQ(sql_.select("SELECT count(*) FROM ped").rows[0][0], Value(4.0 + kRecords - kRecords / 10));
  EXPECT_TRUE(dbf::Table(folder_ / "PED.DBF", dbf::OpenMode::Exclusive).check().empty());
}

}  // namespace
}  // namespace orq::sql::test
