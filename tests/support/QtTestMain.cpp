// gtest main for tests that need a Qt application object (timers, events).
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "tests/support/TestUserConfig.h"

int main(int argc, char** argv) {
  const orq::test::TestUserConfig userConfig;
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
