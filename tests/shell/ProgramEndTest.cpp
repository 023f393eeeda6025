// The program's end runs the data module's end: in the desktop-mail-client mode the answers
// that this run moved to the trash are removed from it for good once the clerk closes the
// main window, and the clerk's own deleted mail stays.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTimer>

#include "exchange/ImapMailbox.h"
#include "shell/ProgramStart.h"
#include "shell/UMenuReg.h"
#include "tests/exchange/CentralSim.h"
#include "tests/shell/PlantedRequests.h"
#include "tests/support/Installation.h"

namespace orq::shell::test {
namespace {

QStringList subjects(const std::vector<exchange::ImapMailbox::Summary>& messages) {
  QStringList list;
  for (const auto& message : messages) list << message.subject;
  return list;
}

TEST(ProgramEnd, ClosingTheMainWindowEmptiesWhatTheRunPutInTheTrash) {
  orq::test::Installation install;
  plantOfficial(install, 5, "GOMEZ");
  orq::test::CentralSim sim;
  exchange::DesktopMailAccount account;
  {
    store::Tdm dm(install.folder.path(), install.prompter);
    ASSERT_TRUE(dm.dmCreate());
    sim.configure(dm);
    sim.configureImap(dm);
    account = exchange::DesktopMailAccount::Load(dm);
  }
  sim.answer({"confirm", "5", "12", "--n-expe", "815"});
  sim.deliver("From: yo@orq-central.test\r\nSubject: MI CORREO BORRADO\r\n\r\nhola\r\n", "Trash", true);

  // The clerk receives the answers and closes the main window.
  bool received = false;
  QTimer clerk;
  QObject::connect(&clerk, &QTimer::timeout, [&] {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* menu = qobject_cast<TFMenu*>(window);
      if (!menu || !menu->isVisible()) continue;
      clerk.stop();
      for (QPushButton* button : menu->findChildren<QPushButton*>())
        if (button->text() == "P&rocesar Correo") button->click();
      received = subjects(exchange::ImapMailbox(account).folder("Trash")).contains("CONFIRMO");
      menu->close();
    }
  });
  clerk.start(50);
  const QString previousFolder = QDir::currentPath();
  QDir::setCurrent(QString::fromStdString(install.folder.path().string()));
  EXPECT_EQ(RunProgram(install.folder.path(), install.prompter), 0);
  QDir::setCurrent(previousFolder);

  EXPECT_TRUE(received) << "the answer went to the trash during the run";
  EXPECT_EQ(subjects(exchange::ImapMailbox(account).folder("Trash")), QStringList{"MI CORREO BORRADO"});
  EXPECT_EQ(subjects(exchange::ImapMailbox(account).inbox()), QStringList{});
}

}  // namespace
}  // namespace orq::shell::test
