// gtest main for tests of windows: a Qt application on the off-screen platform unless a
// display platform is asked for. A test program built with ORQ_OFFICE_SCREEN (the path of
// support/office-screen.json) gets an office's 1366 x 768 screen there instead of the
// platform's 800 x 600.
#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/TestUserConfig.h"

int main(int argc, char** argv) {
#ifdef ORQ_OFFICE_SCREEN
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" ORQ_OFFICE_SCREEN);
#else
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
  const orq::test::TestUserConfig userConfig;
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
