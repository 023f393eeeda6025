// Several processes on one table: exclusive opening, concurrent writers, a writer killed
// in the middle of its work.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "store/dbf/DbfError.h"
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

}  // namespace
}  // namespace orq::dbf::test
