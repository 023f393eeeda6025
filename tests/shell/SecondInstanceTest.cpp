// Vadelo as a process: a second start on the same installation folder ends at once without
// creating its data module, while the first one runs on.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include "base/WorkFolder.h"
#include "tests/support/Installation.h"

namespace orq::shell::test {
namespace {

bool waitFor(const std::function<bool()>& condition, int milliseconds) {
  for (int waited = 0; waited < milliseconds; waited += 50) {
    if (condition()) return true;
    QThread::msleep(50);
  }
  return condition();
}

void startVadelo(QProcess& process, const std::filesystem::path& folder) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("ORQ_HOME", QString::fromStdString(folder.string()));
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  process.setProcessEnvironment(environment);
  process.start(VADELO_PATH, {});
  ASSERT_TRUE(process.waitForStarted());
}

TEST(SecondInstance, EndsWithoutCreatingItsDataModule) {
  orq::test::Installation install;
  // The data module removes what dead runs of this workstation left at its creation: the
  // absence of such a file shows one was made.
  const auto leftover = install.folder / "trabajo" / orq::workstationName() / "999999999" / "out.tif";
  orq::test::writeFile(leftover, "x");
  QProcess first;
  startVadelo(first, install.folder.path());
  ASSERT_TRUE(waitFor([&] { return !std::filesystem::exists(leftover); }, 20000));

  orq::test::writeFile(leftover, "x");
  QProcess second;
  startVadelo(second, install.folder.path());
  EXPECT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_TRUE(std::filesystem::exists(leftover));
  EXPECT_EQ(first.state(), QProcess::Running);

  first.terminate();
  if (!first.waitForFinished(5000)) first.kill();
  first.waitForFinished();

  // With the first one gone, a new start is the first again.
  QProcess again;
  startVadelo(again, install.folder.path());
  EXPECT_TRUE(waitFor([&] { return !std::filesystem::exists(leftover); }, 20000));
  again.kill();
  again.waitForFinished();
}

}  // namespace
}  // namespace orq::shell::test
