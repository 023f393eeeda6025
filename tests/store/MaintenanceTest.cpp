// Index regeneration of every table and the purge of answered requests at close.
#include <gtest/gtest.h>

#include <thread>

#include "base/Clock.h"
#include "store/UPurgReg.h"
#include "store/UReindex.h"
#include "tests/support/Installation.h"

namespace orq::store {
namespace {

using test::Installation;

dbf::Date daysBefore(const QDate& today, int days) {
  const QDate d = today.addDays(-days);
  return {d.year(), d.month(), d.day()};
}

class PurgeTest : public ::testing::Test {
 protected:
  void SetUp() override { Clock::set(QDateTime(QDate(2026, 12, 12), QTime(18, 0))); }
  void TearDown() override { Clock::set(std::nullopt); }

  void setRetention(const std::string& days) {
    dbf::Table amb(install.folder / "amb.dbf", dbf::OpenMode::Shared);
    const uint32_t row = amb.seek("C_AMB", "dur_guarda").front();
    auto values = amb.read(row).values;
    values[1] = days.empty() ? dbf::Value{} : dbf::Value{days};
    amb.update(row, values);
  }
  // A request of `file` whose state column holds `state`, answered some days ago or never.
  void request(const char* file, double number, double office, const char* stateColumn, const dbf::Value& state,
               std::optional<int> answeredDaysAgo) {
    std::map<std::string, dbf::Value> columns;
    columns["C_PED"] = number;
    columns["C_REG"] = office;
    columns[stateColumn] = state;
    if (answeredDaysAgo) columns["F_CON"] = daysBefore(Clock::today(), *answeredDaysAgo);
    install.plant(file, columns);
  }
  void official(double number, bool answered, std::optional<int> answeredDaysAgo) {
    request("PED.DBF", number, 12, "M_CONTESTA", answered, answeredDaysAgo);
  }
  void personal(double number, const std::string& state, std::optional<int> answeredDaysAgo) {
    request("Pedp.DBF", number, 112, "C_EST", state, answeredDaysAgo);
  }
  std::vector<double> requestNumbers(const char* file) {
    std::vector<double> numbers;
    dbf::Table table(install.folder / file, dbf::OpenMode::Shared);
    EXPECT_TRUE(table.check().empty());
    for (uint32_t r = 1; r <= table.recordCount(); ++r) {
      const auto record = table.read(r);
      if (!record.deleted) numbers.push_back(std::get<double>(record.values[0]));
    }
    return numbers;
  }
  std::vector<int> purge() {
    std::vector<int> progress;
    Purge(dm, [&](int value) { progress.push_back(value); });
    return progress;
  }
  void touch(const std::string& name) { test::writeFile(install.folder / name, "imagen"); }
  bool exists(const std::string& name) { return std::filesystem::exists(install.folder / name); }

  Installation install;
  Tdm dm{install.folder.path(), install.prompter};
};

TEST_F(PurgeTest, RequestsAnsweredBeforeTheRetentionGoWithTheirFiles) {
  setRetention("30");
  official(1, true, 30);
  official(2, true, 31);
  official(3, false, 60);       // not marked answered
  official(4, true, std::nullopt);
  personal(1, "C", 31);
  personal(2, "C", std::nullopt);  // no answer date: never purged
  personal(3, "E", 90);
  personal(4, "C", 30);
  for (const char* name : {"h1.12", "h2.12", "z2.12", "c2.12", "d2.12", "hp1.112", "zp1.112", "cp1.112", "dp1.112",
                           "hp2.112"})
    touch(name);
  ASSERT_TRUE(dm.dmCreate());

  EXPECT_EQ(purge(), (std::vector<int>{16, 32, 48, 64, 100}));
  EXPECT_EQ(requestNumbers("PED.DBF"), (std::vector<double>{1, 3, 4}));
  EXPECT_EQ(requestNumbers("Pedp.DBF"), (std::vector<double>{2, 3, 4}));
  for (const char* gone : {"h2.12", "z2.12", "c2.12", "hp1.112", "zp1.112", "cp1.112", "dp1.112"})
    EXPECT_FALSE(exists(gone)) << gone;
  for (const char* kept : {"h1.12", "d2.12", "hp2.112"}) EXPECT_TRUE(exists(kept)) << kept;
  EXPECT_FALSE(dm.ped->active());
  EXPECT_FALSE(dm.pedp->active());
  // Packed: the files hold only the live records.
  EXPECT_EQ(dbf::Table(install.folder / "PED.DBF", dbf::OpenMode::Shared).recordCount(), 3u);
}

TEST_F(PurgeTest, EmptyRetentionKeepsFifteenDaysAndNothingOldEnoughPacksNothing) {
  setRetention("");
  official(1, true, 15);
  personal(1, "C", 10);
  ASSERT_TRUE(dm.dmCreate());
  official(2, true, 14);
  dbf::Table(install.folder / "PED.DBF", dbf::OpenMode::Shared).setDeleted(1, true);  // a pack would remove it
  const auto before = install.snapshot();

  EXPECT_EQ(purge(), (std::vector<int>{16, 48, 100}));
  EXPECT_EQ(install.snapshot(), before);

  official(3, true, 16);
  EXPECT_EQ(purge(), (std::vector<int>{16, 32, 48, 100}));
  EXPECT_EQ(requestNumbers("PED.DBF"), (std::vector<double>{2}));
}

// Another workstation holds PED.DBF while this start must add columns to it: the start fails
// before the settings are read, and the close's purge must not guess the retention (the
// default of 15 days would delete the office's answers kept for a hundred years).
TEST(PurgeAfterAFailedStart, DeletesNothing) {
  Installation legacy(tools::InstallKind::Legacy);
  legacy.setSetting("dur_guarda", "36500");
  Tdm dm(legacy.folder.path(), legacy.prompter);
  {
    dbf::Table holder(legacy.folder / "PED.DBF", dbf::OpenMode::Shared);
    ASSERT_FALSE(dm.dmCreate());
  }
  const auto before = legacy.snapshot();
  std::vector<int> progress;
  Purge(dm, [&](int value) { progress.push_back(value); });
  EXPECT_EQ(legacy.snapshot(), before);
  EXPECT_EQ(progress, std::vector<int>{100});
}

TEST(ReindexTest, EveryTableRegeneratedAndLeftOpenOrClosedAsItWas) {
  Installation install;
  Tdm dm(install.folder.path(), install.prompter);
  ASSERT_TRUE(dm.dmCreate());
  dm.tdel->close();
  dm.url->close();
  std::vector<bool> wasOpen;
  for (DbfDataSet* t : dm.tables()) wasOpen.push_back(t->active());

  std::vector<int> progress;
  // The open data sets of the module hold their tables shared: regeneration must close them.
  ReindexAll(dm, [&](int value) { progress.push_back(value); });
  EXPECT_EQ(progress.size(), dm.tables().size() + 1);  // the sequence table too
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(progress.back(), 100);
  std::vector<bool> nowOpen;
  for (DbfDataSet* t : dm.tables()) nowOpen.push_back(t->active());
  EXPECT_EQ(nowOpen, wasOpen);
  EXPECT_FALSE(dm.terminateRequested());
}

// Another workstation's shared handles do not stop it (ASecondWorkstationStartsWhileTheFirstRuns);
// a table another program holds exclusively, as a pack does, does.
TEST(ReindexTest, ATableAnotherProgramHoldsExclusivelyIsReportedAndTheRestStillRegenerated) {
  Installation install;
  Tdm dm(install.folder.path(), install.prompter);
  dbf::Table holder(install.folder / "Pedp.DBF", dbf::OpenMode::Exclusive);
  std::vector<int> progress;
  ReindexAll(dm, [&](int value) { progress.push_back(value); });
  ASSERT_EQ(install.prompter.shown.size(), 1u);
  EXPECT_EQ(install.prompter.shown[0].rfind(
                "ORQ - Regional: No existe la tabla: pedp .Comuniquese con el soporte  técnico de ORQ Central. ", 0),
            0u);
  EXPECT_TRUE(dm.terminateRequested());
  EXPECT_EQ(progress.back(), 100);
}

// Another workstation drawing a number holds the sequence table for a moment: the ordering waits
// for it instead of reporting the table missing.
TEST(ReindexTest, ATableHeldForAMomentIsWaitedFor) {
  Installation install;
  Tdm dm(install.folder.path(), install.prompter);
  auto drawing = std::make_unique<dbf::Table>(install.folder / "sec.dbf", dbf::OpenMode::Exclusive);
  std::thread otherWorkstation([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    drawing.reset();
  });
  ReindexAll(dm, {});
  otherWorkstation.join();
  EXPECT_EQ(install.prompter.shown, std::vector<std::string>{});
  EXPECT_FALSE(dm.terminateRequested());
}

}  // namespace
}  // namespace orq::store
