// Running an outside program: where it runs, what it gets, that the wait lets timers run,
// and what is not run.
#include <gtest/gtest.h>

#include <QTimer>

#include "imaging/fingers/EjecutarYEsperar.h"
#include "tests/support/TempFolder.h"

namespace orq {
namespace {

namespace fs = std::filesystem;
using test::readFile;

class EjecutarYEsperarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(folder / "live scan");
    script = folder / "live scan" / "capture.sh";
    test::writeFile(script, "#!/bin/sh\npwd > where.txt\nprintf '%s\\n' \"$@\" > args.txt\nsleep 0.3\necho done > done.txt\n");
    fs::permissions(script, fs::perms::owner_all);
  }
  QString program() const { return QString::fromStdString(script.string()); }
  test::TempFolder folder;
  fs::path script;
};

TEST_F(EjecutarYEsperarTest, RunsInTheProgramsFolderAndWaitsForIt) {
  bool timerFired = false;
  QTimer::singleShot(50, [&] { timerFired = true; });
  ASSERT_TRUE(EjecutarYEsperar(program(), "\"Ped: 12 Reg: 3\" dedo1", ShowState::Hidden));
  EXPECT_EQ(readFile(folder / "live scan" / "done.txt"), "done\n");
  const std::string where = readFile(folder / "live scan" / "where.txt");
  EXPECT_EQ(fs::canonical(where.substr(0, where.size() - 1)), fs::canonical(folder / "live scan"));
  EXPECT_EQ(readFile(folder / "live scan" / "args.txt"), "Ped: 12 Reg: 3\ndedo1\n");
  EXPECT_TRUE(timerFired);  // the wait kept the event loop turning
}

TEST_F(EjecutarYEsperarTest, ReportsWhatCouldNotBeStarted) {
  EXPECT_FALSE(EjecutarYEsperar(QString::fromStdString((folder / "missing.exe").string()), "", ShowState::Normal));
  // A command line longer than 511 characters is not run at all.
  const QString longArguments(511 - program().size(), 'x');
  EXPECT_FALSE(EjecutarYEsperar(program(), longArguments, ShowState::Hidden));
  EXPECT_FALSE(fs::exists(folder / "live scan" / "where.txt"));
  EXPECT_TRUE(EjecutarYEsperar(program(), longArguments.chopped(1), ShowState::Hidden));
}

}  // namespace
}  // namespace orq
