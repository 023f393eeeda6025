// The request windows over a demo installation: the data module started with the request
// rules, every request window made, a fixed today, the scripted Prompter, and the clerk's
// hands: typing into a window's fields, choosing from its lists, pressing its buttons and
// working the windows it opens modally (a test script stands in for the clerk there).
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "base/Clock.h"
#include "requests/RequestRules.h"
#include "requests/windows/RequestWindows.h"
#include "requests/windows/UBped.h"
#include "requests/windows/UBusqDel.h"
#include "requests/windows/UConsOrg.h"
#include "requests/windows/UConsPed.h"
#include "requests/windows/Uconsulta.h"
#include "requests/windows/Uorg.h"
#include "requests/windows/Uped.h"
#include "requests/windows/Upedp.h"
#include "requests/windows/Usup.h"
#include "tests/support/ClerkHands.h"
#include "tests/support/Installation.h"
#include "widgets/DBLookupCombo.h"
#include "widgets/Modal.h"

namespace orq::requests::test {

using widgets::NavigatorButton;
using orq::test::button;
using orq::test::choose;
using orq::test::control;
using orq::test::pick;
using orq::test::pressEnter;
using orq::test::type;

inline const std::string kPostPermission =
    "Advertencia: Se han modificado los datos de este registro.\rPresione en el navegador el tilde para grabar\ro la "
    "equis para cancelar.";

// True when the message tells that a later version brings `caption`.
inline bool notAvailable(const std::string& shown, const std::string& caption) {
  return shown == "Información: \"" + caption + "\" todavía no está disponible en esta versión de ORQ Regional.";
}

class WindowsTest : public ::testing::Test {
 protected:
  static inline const QDate kToday{2026, 3, 10};

  void SetUp() override {
    Clock::set(QDateTime(kToday, QTime(9, 30)));
    previousFolder_ = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(install.folder.path().string()));
    ASSERT_TRUE(dm.dmCreate());
    dm.VersionText = "2.24";
    rules = std::make_unique<RequestRules>(dm, rulesHooks());
    windows.BusqDel = std::make_unique<TFBusqDel>(dm, *rules);
    windows.Ped = std::make_unique<TFped>(dm, windows);
    windows.Org = std::make_unique<TFOrg>(dm);
    windows.ConsOrg = std::make_unique<TFConsOrg>(dm, windows);
    windows.ConsPed = std::make_unique<TFConsPed>(dm, windows);
    windows.PedP = std::make_unique<TFPedP>(dm, *rules, windows);
    windows.Sup = std::make_unique<TFsup>(dm);
    windows.BPed = std::make_unique<TFbped>(dm);
    windows.Consulta = std::make_unique<TFConsulta>(dm, windows);
    widgets::Modal::runner() = [this](QDialog& window) {
      opened.push_back(window.windowTitle().toStdString());
      window.show();
      if (clerk) clerk(window);
      if (window.isVisible()) window.reject();
      return window.result();
    };
    shown().clear();
  }

  void TearDown() override {
    widgets::Modal::runner() = {};
    windows = {};
    rules.reset();
    Clock::set(std::nullopt);
    QDir::setCurrent(previousFolder_);
  }

  RequestRulesHooks rulesHooks() {
    RequestRulesHooks h;
    h.personalWindowShowing = [this] { return windows.PedP && windows.PedP->isVisible(); };
    h.signedInLogin = [] { return QString("mperez"); };
    return h;
  }

  store::DataModuleHooks dataModuleHooks() {
    store::DataModuleHooks h;
    h.offenceButtonEnabled = [this](bool enabled) {
      if (windows.Ped) windows.Ped->setOffenceButtonEnabled(enabled);
    };
    return h;
  }

  std::vector<std::string>& shown() { return install.prompter.shown; }

  // Plants an official request (complete enough to be saved again) or a personal one, as
  // other programs would have stored them.
  void plantOfficial(double number, std::map<std::string, dbf::Value> columns = {}) {
    const std::map<std::string, dbf::Value> complete = {
        {"C_REG", 12.0},         {"C_EST", std::string("I")},  {"M_ENVIADO", false},
        {"M_CONTESTA", false},   {"X_APE1", std::string("PLANTADO")}, {"X_NOM1", std::string("ANSELMO")},
        {"C_ORG", 1.0},          {"X_DOM", std::string("AV. DE LOS TILOS 120")}, {"X_LOC", std::string("ALDORIA")},
        {"C_PROV", 1.0},         {"C_CODPOS", 1200.0},         {"C_NAC", 1.0},
        {"C_SEXO", std::string("M")}, {"F_PED", dbf::Date{2026, 3, 1}}, {"C_PRIOR", 1.0},
        {"C_TDEL", 101.0},       {"C_CARPED", std::string("C")}};
    columns["C_PED"] = number;
    for (const auto& [column, value] : complete) columns.try_emplace(column, value);
    install.plant("PED.DBF", columns);
    dm.ped->refresh();
  }
  void plantPersonal(double number, std::map<std::string, dbf::Value> columns = {}) {
    columns["C_PED"] = number;
    columns.try_emplace("C_REG", 112.0);
    columns.try_emplace("C_EST", std::string("I"));
    columns.try_emplace("X_APE1", std::string("PLANTADA"));
    install.plant("Pedp.DBF", columns);
    dm.pedp->refresh();
  }

  // Saves as the clerk's navigator tick does.
  static void save(widgets::DataNavigator& navigator) { navigator.click(NavigatorButton::Post); }

  // A capture action pressed while the record is edited: the post-permission message, nothing
  // opens, the record stays in edit state and the reception timer as it was. Saved with the
  // navigator, the same action goes on to its window (which a later version brings).
  void expectSaveFirst(store::DataSet& table, widgets::DataNavigator& navigator, const std::function<void()>& change,
                       const std::function<void()>& press, const std::string& opens) {
    navigator.click(NavigatorButton::Edit);
    change();
    const bool timerWas = dm.timer().isActive();
    shown().clear();
    press();
    EXPECT_EQ(shown(), std::vector<std::string>{kPostPermission}) << opens;
    EXPECT_EQ(table.state(), store::DataSetState::Edit) << opens;
    EXPECT_EQ(dm.timer().isActive(), timerWas) << opens << ": the timer is not touched before the step";
    EXPECT_TRUE(opened.empty()) << opens;
    save(navigator);
    ASSERT_EQ(table.state(), store::DataSetState::Browse) << shown().back();
    shown().clear();
    press();
    // A window the action makes for itself (the live-scan capture) opens for real.
    if (opened == std::vector<std::string>{opens}) {
      EXPECT_TRUE(shown().empty()) << shown().front();
      opened.clear();
      return;
    }
    ASSERT_EQ(shown().size(), 1u) << opens;
    EXPECT_TRUE(notAvailable(shown()[0], opens)) << shown()[0];
  }

  static void screenshot(QWidget& window, const char* name) {
    const QString folder = qEnvironmentVariable("ORQ_SCREENSHOTS");
    if (!folder.isEmpty()) window.grab().save(folder + "/" + name);
  }

  orq::test::Installation install;
  store::Tdm dm{install.folder.path(), install.prompter, dataModuleHooks()};
  std::unique_ptr<RequestRules> rules;
  RequestWindows windows;
  std::vector<std::string> opened;        // titles of the windows opened modally
  std::function<void(QDialog&)> clerk;    // works a modal window; it then closes unless the script closed it

 private:
  QString previousFolder_;
};

}  // namespace orq::requests::test
