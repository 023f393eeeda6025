// A demo installation with its data module started, the request rules attached, a fixed
// today, and helpers to fill, save and inspect requests.
#pragma once

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/WorkFolder.h"
#include "requests/RequestRules.h"
#include "tests/support/Installation.h"

namespace orq::requests {

// The payment-slip services and the comparison window, answering as told and counting calls.
class FakeSlips : public SlipCheck {
 public:
  SlipRecord obtener_datos_boleta(const QString&, const QVariant&) override {
    ++fetches;
    return answer;
  }
  bool comparar_boleta(const QString&, const QVariant&, const QVariant&, const QVariant&, const QVariant&) override {
    return matches;
  }
  bool Comparar() override {
    ++windowShown;
    return clerkGoesOn;
  }
  SlipRecord answer{1, {}};
  bool matches = true;
  bool clerkGoesOn = false;
  int fetches = 0;
  int windowShown = 0;
};

class RulesFixture : public ::testing::Test {
 protected:
  static inline const QDate kToday{2026, 3, 10};

  void SetUp() override {
    Clock::set(QDateTime(kToday, QTime(9, 30)));
    ASSERT_TRUE(dm.dmCreate());
    dm.VersionText = "2.24";
    install.prompter.shown.clear();
  }
  void TearDown() override { Clock::set(std::nullopt); }

  RequestRulesHooks hooks() {
    RequestRulesHooks h;
    h.personalWindowShowing = [this] { return personalWindowShowing; };
    h.signedInLogin = [] { return QString("mperez"); };
    h.slipCheck = &slips;
    return h;
  }

  // Saves as the navigator's Save button does.
  void save(store::DataSet& table) {
    dm.PostPermitted = true;
    table.post();
  }
  // A save that must be refused with `message` (caption and text), leaving the record in its
  // edit or insert state.
  void expectRefused(store::DataSet& table, const std::string& message) {
    const store::DataSetState before = table.state();
    install.prompter.shown.clear();
    dm.PostPermitted = true;
    EXPECT_THROW(table.post(), store::Abort) << message;
    EXPECT_EQ(table.state(), before) << message;
    ASSERT_FALSE(install.prompter.shown.empty()) << message;
    EXPECT_EQ(install.prompter.shown.back(), message);
  }

  // A complete new official request, in insert state.
  void insertOfficial() {
    store::DataSet& ped = *dm.ped;
    ped.insert();
    ped["C_ORG"].setValue(1);
    ped["C_NAC"].setValue(1);
    ped["C_SEXO"].setValue("M");
    ped["C_PRIOR"].setValue(1);
    ped["C_TDEL"].setValue(101);
    ped["X_APE1"].setValue("GOMEZ");
    ped["X_NOM1"].setValue("ANSELMO");
  }
  // A complete personal request ready for sending, in insert state.
  void insertPersonal() {
    store::DataSet& pedp = *dm.pedp;
    pedp.insert();
    pedp["C_TDOC"].setValue("DI");
    pedp["C_SEXO"].setValue("F");
    pedp["C_NAC"].setValue(1);
    pedp["X_APE1"].setValue("LUNARDI");
    pedp["X_NOM1"].setValue("BRISA");
    pedp["N_DOC"].setValue(30111222);
    pedp["F_NAC"].setValue(QDate(1990, 5, 17));
    pedp["C_TRAM"].setValue("1");
    pedp["F_PAGO"].setValue(kToday.addDays(-3));
    pedp["C_PAGO"].setValue("A1B2C3D4E5F");
  }

  // The working images (edit.tif, edit.zip, docu.tif) are in the work area of the request
  // window the test stands for: the official one unless the test says otherwise.
  std::string workArea = requests::kOfficialWorkArea;
  std::filesystem::path file(const std::string& name) const {
    if (name == requests::kEditCard || name == requests::kEditPrints || name == requests::kEditDocuments)
      return orq::workFolder(install.folder.path(), workArea) / name;
    return install.folder / name;
  }
  bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }

  test::Installation install;
  store::Tdm dm{install.folder.path(), install.prompter};
  FakeSlips slips;
  bool personalWindowShowing = true;
  RequestRules rules{dm, hooks()};
};

}  // namespace orq::requests
