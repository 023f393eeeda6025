// The program over an installation whose start fails part-way: the start's message, then the
// end of the program, with no window made and no purge of answers at a close.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>

#include "shell/ProgramStart.h"
#include "tests/support/Installation.h"

namespace orq::shell::test {
namespace {

// Another workstation holds PED.DBF while this start must add columns to it: the start
// fails before the settings are read (the retention of a hundred years among them).
TEST(ProgramStart, AFailedStartShowsItsMessageAndEndsTheProgram) {
  orq::test::Installation legacy(tools::InstallKind::Legacy);
  legacy.setSetting("dur_guarda", "36500");
  const QString previousFolder = QDir::currentPath();
  QDir::setCurrent(QString::fromStdString(legacy.folder.path().string()));
  const auto before = legacy.snapshot();
  // Were the message loop to run, the clerk would close the main window (its close purges).
  bool loopRan = false;
  QTimer clerk;
  clerk.setSingleShot(true);
  QObject::connect(&clerk, &QTimer::timeout, [&] {
    loopRan = true;
    for (QWidget* window : QApplication::topLevelWidgets()) window->close();
    QCoreApplication::exit(0);
  });
  clerk.start(0);
  int result = 0;
  {
    dbf::Table holder(legacy.folder / "PED.DBF", dbf::OpenMode::Shared);
    result = RunProgram(legacy.folder.path(), legacy.prompter);
  }
  QDir::setCurrent(previousFolder);
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(loopRan);
  ASSERT_EQ(legacy.prompter.shown.size(), 1u);
  EXPECT_EQ(legacy.prompter.shown[0].rfind("ORQ - Regional: ", 0), 0u);
  for (QWidget* window : QApplication::topLevelWidgets()) EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(legacy.snapshot(), before);
}

}  // namespace
}  // namespace orq::shell::test
