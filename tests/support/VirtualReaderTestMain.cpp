// gtest main for tests that capture through libfprint's virtual image reader: the reader's
// socket (one per test process, so tests may run side by side) is named in FP_VIRTUAL_IMAGE
// before anything starts libfprint, which reads it only once; windows go to the off-screen
// platform unless a display platform is asked for.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include "tests/support/TestUserConfig.h"

int main(int argc, char** argv) {
  const QString socket = QDir::temp().filePath(QStringLiteral("orq-reader-%1.sock").arg(::getpid()));
  qputenv("FP_VIRTUAL_IMAGE", QFile::encodeName(socket));
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const orq::test::TestUserConfig userConfig;
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  QFile::remove(socket);
  return result;
}
