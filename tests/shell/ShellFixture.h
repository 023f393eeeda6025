// A started program without its message loop: a demo installation in a temporary folder (or
// the folder a test makes instead) as the current directory, the data module over it with the request rules, the main window and
// every window of the creation list, the scripted Prompter.
#pragma once

#include <gtest/gtest.h>

#include <QDir>

#include "requests/windows/Uped.h"
#include "shell/ProgramWindows.h"
#include "shell/UMenuReg.h"
#include "tests/support/Installation.h"
#include "tests/support/Screenshot.h"
#include "widgets/UListado.h"

namespace orq::shell::test {

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousFolder_ = QDir::currentPath();
    folder = programFolder();
    ASSERT_FALSE(HasFatalFailure());
    QDir::setCurrent(QString::fromStdString(folder.string()));
    dm = std::make_unique<store::Tdm>(folder, install.prompter, hooks());
    ASSERT_TRUE(dm->dmCreate());
    rules = std::make_unique<requests::RequestRules>(*dm);
    makeMenu();
  }

  // A fresh main window and windows over the same data module, nobody logged in.
  void makeMenu() {
    windows = {};
    session = {};
    logins = terminations = 0;
    menu = std::make_unique<TFMenu>(install.prompter, session);
    menu->Login = [this] {
      ++logins;
      session.CurrentLogin = loginAs;
      return !loginAs.isEmpty();
    };
    menu->Terminate = [this] { ++terminations; };
    windows.Listado = &listado;
    windows.Rules = rules.get();
    CreateWindows(windows, *dm, *menu);
    install.prompter.shown.clear();
  }

  void TearDown() override {
    windows = {};
    menu.reset();
    rules.reset();
    dm.reset();
    QDir::setCurrent(previousFolder_);
  }

  // The folder the program starts on.
  virtual std::filesystem::path programFolder() { return install.folder.path(); }

  virtual store::DataModuleHooks hooks() {
    store::DataModuleHooks h;
    h.receiveAnswers = [this] { ++receptions; };
    h.receptionDisabled = [this] { return menu && menu->ReceptionSwitch().isChecked(); };
    h.offenceButtonEnabled = [this](bool enabled) {
      if (windows.Requests.Ped) windows.Requests.Ped->setOffenceButtonEnabled(enabled);
    };
    return h;
  }

  std::vector<std::string>& shown() { return install.prompter.shown; }

  orq::test::Installation install;
  std::filesystem::path folder;
  UserSession session;
  std::unique_ptr<store::Tdm> dm;
  std::unique_ptr<requests::RequestRules> rules;
  std::unique_ptr<TFMenu> menu;
  widgets::TFListado listado;
  ProgramWindows windows;
  QString loginAs;
  int logins = 0, terminations = 0, receptions = 0;

 private:
  QString previousFolder_;
};

}  // namespace orq::shell::test
