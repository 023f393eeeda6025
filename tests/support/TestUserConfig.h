// The settings the program keeps in the user's configuration folder (the chosen program
// folder, window sizes, Qt's own) go, for a test program and every program it starts, to a
// folder of its own run, never the tester's: a size the tester gave a window in the demo
// cannot reach a test, nor a test the tester's desktop.
#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

namespace orq::test {

class TestUserConfig {
 public:
  TestUserConfig() { qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder_.path())); }

 private:
  QTemporaryDir folder_;
};

}  // namespace orq::test
