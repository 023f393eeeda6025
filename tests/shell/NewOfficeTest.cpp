// A new office's first day: the installation made by the program's own offer (a refused code
// on the way), a body added in "Organismos", and a complete official request saved, all
// through the windows. The reference lists come from the rows the program ships.
#include <gtest/gtest.h>

#include <QMessageBox>

#include "requests/windows/UBusqDel.h"
#include "requests/windows/Uorg.h"
#include "shell/FolderOfferDialogs.h"
#include "store/dbf/FieldCodec.h"
#include "store/dbf/Table.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/ClerkHands.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempFolder.h"
#include "widgets/DataNavigator.h"
#include "widgets/Modal.h"

namespace orq::shell::test {
namespace {
namespace fs = std::filesystem;
using namespace orq::test;
using widgets::NavigatorButton;

// The new office's folder, made through the offer's message box and code dialog: the first
// try leaves the office's code out, is refused, and the form comes back as it was typed.
void makeOfficeThroughTheOffer(const fs::path& folder) {
  QString refusal;
  QStringList formAgain;
  whenModalsShow({
      [](QWidget& offer) { button(offer, "Crear una instalación nueva aquí").click(); },
      [](QWidget& form) {
        const auto edits = form.findChildren<QLineEdit*>();
        QTest::keyClicks(edits[1], "131");
        QTest::keyClicks(edits[2], "Regional Sur");
        button(form, "Crear").click();
      },
      [&](QWidget& error) {
        auto& box = static_cast<QMessageBox&>(error);
        refusal = box.text();
        box.button(QMessageBox::Ok)->click();
      },
      [&](QWidget& form) {
        const auto edits = form.findChildren<QLineEdit*>();
        for (const auto* edit : edits) formAgain << edit->text();
        QTest::keyClicks(edits[0], "31");
        button(form, "Crear").click();
      },
  });
  FolderOfferDialogs dialogs;
  ASSERT_EQ(AgreedProgramFolder(folder, dialogs), folder);
  EXPECT_EQ(refusal, "El código de la regional debe ser un número.");
  EXPECT_EQ(formAgain, (QStringList{"", "131", "REGIONAL SUR"}));
}

// The program started on the office the offer made; the offence selection is worked as a
// clerk would: "hurto", Enter, "&Aceptar".
class NewOfficeTest : public ShellTest {
 protected:
  fs::path programFolder() override {
    const fs::path office = place / "oficina";
    makeOfficeThroughTheOffer(office);
    return office;
  }

  void SetUp() override {
    ShellTest::SetUp();
    widgets::Modal::runner() = [](QDialog& window) {
      window.show();
      if (auto* offences = qobject_cast<requests::TFBusqDel*>(&window)) {
        type(*offences, "Delito:", "hurto");
        pressEnter(control(*offences, "Delito:"));
        button(*offences, "&Aceptar").click();
      }
      if (window.isVisible()) window.reject();
      return window.result();
    };
  }

  void TearDown() override {
    widgets::Modal::runner() = {};
    ShellTest::TearDown();
  }

  TempFolder place;
};

TEST_F(NewOfficeTest, AnOfficialRequestIsSavedUsingOnlyTheWindows) {
  button(*menu, "&Pedidos Oficiales").click();
  requests::TFped& official = *windows.Requests.Ped;
  ASSERT_TRUE(official.isVisible());
  const auto& noBodies = control<QLabel>(official, "EmptyListHint");
  EXPECT_TRUE(noBodies.isVisible()) << "a new office has no bodies: the window says where to add one";
  EXPECT_TRUE(noBodies.text().contains("\"Organismos\""));
  orq::test::saveScreenshot(official, "pedido-oficial-sin-organismos.png");

  button(*menu, "&Organismos").click();
  requests::TFOrg& bodies = *windows.Requests.Org;
  ASSERT_TRUE(bodies.isVisible());
  bodies.Navigator().click(NavigatorButton::Insert);
  type(bodies, "X_ORG", "JUZGADO DE PAZ DE LUMBRAVIA");
  type(bodies, "X_DOM", "CALLE DEL ALAMO 14");
  type(bodies, "X_LOC", "lumbravia");
  choose(bodies, "C_PROV", "LUMBRAVIA");
  type(bodies, "C_CODPOS", "5120");
  bodies.Navigator().click(NavigatorButton::Post);
  ASSERT_EQ(dm->org->state(), store::DataSetState::Browse) << (shown().empty() ? "" : shown().back());
  EXPECT_FALSE(noBodies.isVisible());

  official.Navigator().click(NavigatorButton::Insert);
  choose(official, "C_ORG", "JUZGADO DE PAZ DE LUMBRAVIA");
  for (QToolButton* b : official.findChildren<QToolButton*>())
    if (b->text() == "...") b->click();
  choose(official, "C_PRIOR", "NORMAL");
  type(official, "X_APE1", "quiroga");
  type(official, "X_NOM1", "celestino");
  choose(official, "C_SEXO", "MASCULINO");
  choose(official, "C_NAC", "ISLANDIA");
  choose(official, "C_TDOC", "PASAPORTE");
  type(official, "N_DOC", "7123456");
  choose(official, "C_PROVCI", "ALDORIA");
  official.Navigator().click(NavigatorButton::Post);
  ASSERT_EQ(dm->ped->state(), store::DataSetState::Browse) << (shown().empty() ? "" : shown().back());
  EXPECT_TRUE(shown().empty()) << shown().front();

  dbf::Table requests(folder / "PED.DBF", dbf::OpenMode::Shared);
  ASSERT_EQ(requests.recordCount(), 1u);
  const auto row = requests.read(1).values;
  const std::map<std::string, std::string> expected = {
      {"C_PED", "1"},        {"C_REG", "31"},     {"C_ORG", "1"},   {"X_LOC", "LUMBRAVIA"}, {"C_PROV", "11"},
      {"C_CODPOS", "5120"},  {"C_TDEL", "201"},   {"C_PRIOR", "1"}, {"X_APE1", "QUIROGA"},  {"C_SEXO", "M"},
      {"C_NAC", "352"},      {"C_TDOC", "PA"},    {"N_DOC", "7123456"}, {"C_PROVCI", "1"},  {"C_EST", "I"}};
  for (const auto& [column, value] : expected) {
    const size_t at = requests.requireField(column);
    EXPECT_EQ(dbf::formatValue(requests.fields()[at], row[at]), value) << column;
  }
}

}  // namespace
}  // namespace orq::shell::test
