// Several processes on one table: exclusive opening, concurrent writers, a writer killed
// in the middle of its work, record locks, a pack racing with openers, a check that reads only.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <set>

#include "base/WorkFolder.h"
#include "store/dbf/DbfError.h"
#include "store/dbf/RawFile.h"
#include "store/dbf/RecordLocked.h"
#include "tests/store/dbf/TableFixture.h"

namespace orq::dbf::test {
namespace {

class TableSharingTest : public TableTestBase {
 protected:
  // Runs `work` in a child process; returns its pid.
  template <typename Work>
  pid_t spawn(Work work) {
    const pid_t pid = fork();
    if (pid == 0) {
      int code = 0;
      try {
        work();
      } catch (const std::exception& e) {
        fprintf(stderr, "child: %s\n", e.what());
        code = 1;
      } catch (...) {
        code = 1;
      }
      _exit(code);
    }
    return pid;
  }
  static int exitCode(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(TableSharingTest, ExclusiveOpeningWaitsForNobody) {
  const auto path = makeTable();
  {
    Table shared(path, OpenMode::Shared);
    EXPECT_THROW(Table(path, OpenMode::Exclusive), DbfError);
    Table another(path, OpenMode::Shared);  // sharing is fine
  }
  Table exclusive(path, OpenMode::Exclusive);
  EXPECT_THROW(Table(path, OpenMode::Shared), DbfError);
}

TEST_F(TableSharingTest, ConcurrentWritersLoseNothing) {
  const auto path = makeTable();
  constexpr int kPerWriter = 300;
  std::vector<pid_t> writers;
  for (int w = 0; w < 2; ++w)
    writers.push_back(spawn([&, w] {
      Table table(path, OpenMode::Shared);
      for (int i = 0; i < kPerWriter; ++i) {
        const double key = w * 10000 + i;
        const uint32_t recno = table.append(sampleRow(key, "W" + std::to_string(w), "memo " + std::to_string(int(key))));
        if (i % 3 == 0) table.update(recno, sampleRow(key, "U" + std::to_string(w), "changed " + std::to_string(int(key))));
      }
    }));
  for (pid_t pid : writers) EXPECT_EQ(exitCode(pid), 0);

  Table table(path, OpenMode::Shared);
  ASSERT_EQ(table.recordCount(), 2u * kPerWriter);
  EXPECT_TRUE(table.check().empty());
  std::set<double> keys;
  table.scan([&](uint32_t, const RecordView& view) {
    const double key = std::get<double>(view.value(0));
    keys.insert(key);
    const bool updated = int(key) % 10000 % 3 == 0;
    EXPECT_EQ(view.value(5), Value(Blob{(updated ? "changed " : "memo ") + std::to_string(int(key))}));
    return true;
  });
  EXPECT_EQ(keys.size(), 2u * kPerWriter);
}

TEST_F(TableSharingTest, AWriterKilledMidWayLeavesEveryFinishedRecord) {
  const auto path = makeTable();
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const pid_t writer = spawn([&] {
    close(pipeEnds[0]);
    Table table(path, OpenMode::Shared);
    for (int i = 0;; ++i) {
      const uint32_t recno = table.append(sampleRow(i, "K" + std::to_string(i), std::string(700, 'm')));
      if (write(pipeEnds[1], &recno, sizeof recno) != sizeof recno) return;
    }
  });
  close(pipeEnds[1]);
  std::vector<uint32_t> finished;
  uint32_t recno = 0;
  while (finished.size() < 400 && read(pipeEnds[0], &recno, sizeof recno) == sizeof recno) finished.push_back(recno);
  kill(writer, SIGKILL);
  exitCode(writer);
  close(pipeEnds[0]);

  Table table(path, OpenMode::Shared);
  EXPECT_GE(table.recordCount(), finished.size());
  EXPECT_TRUE(table.check().empty());
  for (uint32_t r : finished) {
    const double key = r - 1.0;
    EXPECT_EQ(table.read(r).values, sampleRow(key, "K" + std::to_string(int(key)), std::string(700, 'm')));
  }
}


// A child that holds a record lock until it is told to go (or is killed).
class LockHolder {
 public:
  LockHolder(const std::filesystem::path& path, uint32_t recno) {
    int ready[2], go[2];
    if (pipe(ready) != 0 || pipe(go) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      close(go[1]);
      close(ready[0]);
      Table table(path, OpenMode::Shared);
      table.lockRecord(recno);
      char c = 1;
      if (write(ready[1], &c, 1) != 1) _exit(1);
      if (read(go[0], &c, 1) < 0) _exit(1);
      _exit(0);
    }
    close(ready[1]);
    close(go[0]);
    char c = 0;
    if (read(ready[0], &c, 1) != 1) throw std::runtime_error("the holder did not lock");
    close(ready[0]);
    go_ = go[1];
  }
  void release() {
    close(go_);
    waitpid(pid_, nullptr, 0);
  }
  void kill() {
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    close(go_);
  }

 private:
  pid_t pid_ = -1;
  int go_ = -1;
};

TEST_F(TableSharingTest, ARecordLockedByAnotherProcessRefusesEveryChangeUntilItIsFreed) {
  const auto path = makeTable();
  {
    Table table(path, OpenMode::Shared);
    for (int i = 1; i <= 3; ++i) table.append(sampleRow(i, "N" + std::to_string(i)));
  }
  for (const bool byKill : {false, true}) {
    LockHolder holder(path, 2);
    Table table(path, OpenMode::Shared);
    try {
      table.lockRecord(2);
      ADD_FAILURE() << "a locked record was locked again";
    } catch (const RecordLocked& e) {
      EXPECT_EQ(e.holder(), orq::workstationName());
      EXPECT_EQ(e.recno(), 2u);
    }
    EXPECT_THROW(table.update(2, sampleRow(2, "CHANGED")), RecordLocked);
    EXPECT_THROW(table.setDeleted(2, true), RecordLocked);
    table.update(3, sampleRow(3, "FREE"));  // the others' records are free
    table.lockRecord(1);
    table.unlockRecord(1);
    byKill ? holder.kill() : holder.release();  // a dead workstation frees its records
    table.lockRecord(2);
    table.update(2, sampleRow(2, "CHANGED"));
    table.unlockRecord(2);
    EXPECT_EQ(std::get<std::string>(table.read(2).values[1]), "CHANGED");
  }
}

TEST_F(TableSharingTest, AnUpdateWithAnExpectationSeesTheStoredRecordAndMayRefuse) {
  const auto path = makeTable();
  Table table(path, OpenMode::Shared);
  table.append(sampleRow(1, "ONE", "memo"));
  const auto stored = table.read(1);
  EXPECT_THROW(table.update(1, sampleRow(1, "TWO", "memo"),
                            [&](uint32_t recno, const Record& now) {
                              EXPECT_EQ(now.values, stored.values);
                              throw RecordChanged(path, recno, false);
                            }),
               RecordChanged);
  EXPECT_EQ(table.read(1).values, stored.values);
  EXPECT_TRUE(table.check().empty());
}

// An opener that took the old file just before a pack put the new one in its place must not
// write into the old, unlinked file. The race is narrow: at 6,000 appends against 3,000 packs
// the engine without its check lost about 2 appends a run; this smaller run keeps the road
// exercised in every build.
TEST_F(TableSharingTest, APackRacingWithOpenersLosesNoAppend) {
  const auto path = makeTable();
  constexpr int kAppends = 1500;
  const pid_t appender = spawn([&] {
    for (int i = 0; i < kAppends; ++i) Table::openWaiting(path, OpenMode::Shared, std::chrono::seconds(20))->append(sampleRow(i, "KEEP"));
  });
  const pid_t packer = spawn([&] {
    for (int i = 0; i < 300; ++i) {
      {
        const auto shared = Table::openWaiting(path, OpenMode::Shared, std::chrono::seconds(20));
        shared->setDeleted(shared->append(sampleRow(99999, "GONE")), true);
      }
      try {
        Table(path, OpenMode::Exclusive).pack();
      } catch (const DbfError&) {
        // the appender had it open
      }
    }
  });
  EXPECT_EQ(exitCode(appender), 0);
  EXPECT_EQ(exitCode(packer), 0);
  Table table(path, OpenMode::Shared);
  std::set<double> keys;
  table.scan([&](uint32_t, const RecordView& view) {
    if (!view.deleted()) keys.insert(std::get<double>(view.value(0)));
    return true;
  });
  keys.erase(99999);
  EXPECT_EQ(keys.size(), size_t(kAppends));
  EXPECT_TRUE(table.check().empty());
}

// A writer that died after writing a record and its index entries but before the header:
// the transaction byte stays set and the index names a record the header does not count.
void leaveAnInterruptedAppend(const std::filesystem::path& path) {
  {
    Table table(path, OpenMode::Shared);
    table.append(sampleRow(9, "LOST"));
  }
  RawFile dbf(path, RawFile::Access::ReadWrite);
  std::string header = dbf.read(0, 32);
  header[4] = char(uint8_t(header[4]) - 1);
  header[14] = 1;
  dbf.write(0, header);
}

TEST_F(TableSharingTest, AReaderRepairsWhatADeadWriterLeftAndTheCheckOnlyReportsIt) {
  const auto path = makeTable();
  Table reader(path, OpenMode::Shared);
  reader.append(sampleRow(1, "KEPT"));
  EXPECT_EQ(reader.indexOrder("C_PED").size(), 1u);
  leaveAnInterruptedAppend(path);

  const std::string before = snapshot(path);
  const auto problems = Table(path, OpenMode::Shared, Upkeep::ReportOnly).check();
  ASSERT_FALSE(problems.empty());
  EXPECT_NE(problems.front().find("interrupted"), std::string::npos) << problems.front();
  EXPECT_EQ(snapshot(path), before) << "the check wrote to the table";

  // A handle opened before the writer died reads the table repaired, not a record it lacks.
  EXPECT_EQ(reader.indexOrder("C_PED"), std::vector<uint32_t>{1});
  EXPECT_EQ(reader.indexOrder("X_APE1"), std::vector<uint32_t>{1});
  EXPECT_TRUE(Table(path, OpenMode::Shared, Upkeep::ReportOnly).check().empty());
}

}  // namespace
}  // namespace orq::dbf::test
