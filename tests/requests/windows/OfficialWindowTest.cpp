// The official request window driven through its controls: the navigator's edit rules, the
// capture actions' unsaved-changes step and reception pause, the offence selection, the
// display rules and the checks before the later versions' actions.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <fstream>

#include "reports/UrpOficio.h"
#include "tests/requests/windows/WindowsFixture.h"

namespace orq::requests::test {
namespace {

// Shown when an action is refused because mail reception is not idle. The \r breaks the text into
// two lines.
const std::string kReceiving = "ORQ - Regional: Advertencia: Se están recibiendo mensajes. \rVuelva a intentar en unos instantes.";

class OfficialWindow : public WindowsTest {
 protected:
  TFped& window() { return *windows.Ped; }
  store::DataSet& ped() { return *dm.ped; }
  widgets::DataNavigator& navigator() { return window().Navigator(); }
};

// The same pause is checked on both the official and the personal window. After each pass, Cancel
// with reception idle returns the table to Browse for the next one.
TEST_F(OfficialWindow, InsertAndSaveWaitWhileMailIsReceived) {
  for (auto* request : {static_cast<QWidget*>(windows.Ped.get()), static_cast<QWidget*>(windows.PedP.get())}) {
    auto& navigator = request == windows.Ped.get() ? windows.Ped->Navigator() : windows.PedP->Navigator();
    store::DataSet& table = request == windows.Ped.get() ? *dm.ped : *dm.pedp;
    shown().clear();
    // With ReceptionIdle false, Insert is refused and the table stays in Browse.
    dm.ReceptionIdle = false;
    navigator.click(NavigatorButton::Insert);
    EXPECT_EQ(table.state(), store::DataSetState::Browse);
    dm.ReceptionIdle = true;
    navigator.click(NavigatorButton::Insert);
    ASSERT_EQ(table.state(), store::DataSetState::Insert);
    dm.ReceptionIdle = false;
    // The save attempt leaves the row in Insert and PostPermitted false. Across the refused Insert
    // and the refused save together, kReceiving appears exactly twice.
    save(navigator);
    EXPECT_EQ(table.state(), store::DataSetState::Insert);
    EXPECT_FALSE(dm.PostPermitted);
    EXPECT_EQ(shown(), (std::vector<std::string>{kReceiving, kReceiving})) << table.name().toStdString();
    dm.ReceptionIdle = true;
    navigator.click(NavigatorButton::Cancel);
  }
}

TEST_F(OfficialWindow, ASentRequestIsEditedOnlyAfterItsRejection) {
  plantOfficial(7, {{"M_ENVIADO", true}, {"C_EST", std::string("E")}});
  ASSERT_TRUE(ped().findKey({7}));
  navigator().click(NavigatorButton::Edit);
  EXPECT_EQ(ped().state(), store::DataSetState::Browse);
  EXPECT_EQ(shown(), std::vector<std::string>{"ORQ - Regional: No se puede modificar un pedido que ya ha sido enviado"});

  // Its aliases stay as sent too.
  windows.Sup->Navigator().click(NavigatorButton::Insert);
  EXPECT_EQ(dm.sup->state(), store::DataSetState::Browse);
  EXPECT_EQ(shown().back(), "ORQ - Regional: No se puede modificar un pedido que ya ha sido enviado. Excepto que este rechazado");

  plantOfficial(8, {{"M_ENVIADO", true}, {"C_EST", std::string("R")}});
  ASSERT_TRUE(ped().findKey({8}));
  shown().clear();
  navigator().click(NavigatorButton::Edit);
  EXPECT_EQ(ped().state(), store::DataSetState::Edit);
  EXPECT_TRUE(shown().empty());
}

TEST_F(OfficialWindow, CaptureActionsDuringAnEditSendTheClerkToTheNavigator) {
  plantOfficial(5);
  ASSERT_TRUE(ped().findKey({5}));
  // Sets the LiveScan setting to "Plano", and a 60-second interval keeps the reception timer from
  // firing during the test.
  dm.SetAmb("LiveScan", "Plano");
  QTimer& timer = dm.timer();
  timer.setInterval(60000);
  const auto pressFingerprints = [&](const char* item) { pick(window().FingerprintMenu(), item); };
  const std::pair<std::function<void()>, std::string> actions[] = {
      {[&] { button(window(), "&Imp.Dactilares").click(); }, "Digitalización de la ficha dactiloscópica"},
      {[&] { pressFingerprints("&LiveScan"); }, "Captura de huellas con LiveScan"},
      {[&] { button(window(), "Documentación").click(); }, "Digitalización de la documentación"},
  };
  for (const auto& [press, opens] : actions) {
    // Stopping the timer before each action lets the checks see whether the action started it.
    timer.stop();
    expectSaveFirst(ped(), navigator(), [&] { type(window(), "X_SEC", "secretaria 2"); }, press, opens);
  }
  // The typing saved through the save-first step is stored in upper case.
  EXPECT_EQ(ped()["X_SEC"].asString(), "SECRETARIA 2");
  // The card and documentation actions leave automatic reception running; live scan stops it
  // while its window is open and puts it back as it found it.
  timer.stop();
  // The documentation action starts reception even though it was stopped before.
  button(window(), "Documentación").click();
  EXPECT_TRUE(timer.isActive());
  bool runningDuringCapture = true;
  // The clerk runs while the capture window is open and records whether reception was running at
  // that moment.
  clerk = [&](QDialog&) { runningDuringCapture = timer.isActive(); };
  pressFingerprints("&LiveScan");
  EXPECT_FALSE(runningDuringCapture);
  EXPECT_TRUE(timer.isActive());
  timer.stop();
  pressFingerprints("&LiveScan");
  EXPECT_FALSE(timer.isActive());
}

TEST_F(OfficialWindow, FingerprintsButtonOpensTheMenuOnlyWithLiveScan) {
  plantOfficial(5);
  ASSERT_TRUE(ped().findKey({5}));
  window().show();
  // Without LiveScanEnabled, the button shows one "not available" message for the card action, and
  // no menu appears.
  button(window(), "&Imp.Dactilares").click();
  EXPECT_FALSE(window().FingerprintMenu().isVisible());
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_TRUE(notAvailable(shown()[0], "Digitalización de la ficha dactiloscópica"));

  dm.LiveScanEnabled = true;
  shown().clear();
  button(window(), "&Imp.Dactilares").click();
  EXPECT_TRUE(window().FingerprintMenu().isVisible());
  EXPECT_TRUE(shown().empty());
  // Hiding the menu keeps an open popup from lingering into later tests.
  window().FingerprintMenu().hide();
}

TEST_F(OfficialWindow, ANominativeRequestTakesNoCardAndKeepsReceptionRunning) {
  // C_CARPED "N" makes the card action show only the nominative warning, yet the stopped timer is
  // started again.
  plantOfficial(6, {{"C_CARPED", std::string("N")}});
  ASSERT_TRUE(ped().findKey({6}));
  dm.timer().setInterval(60000);
  dm.timer().stop();
  button(window(), "&Imp.Dactilares").click();
  EXPECT_EQ(shown(), std::vector<std::string>{
                         "ORQ - Regional: Ud. a ingresado un pedido con carácter Nominativo (sin ficha),\rOmita el "
                         "ingreso de la huella dactiloscópica y envíe directamente el pedido"});
  EXPECT_TRUE(dm.timer().isActive());

  // A reception interval of 0 means never: nothing switches the timer on.
  dm.timer().setInterval(0);
  dm.timer().stop();
  button(window(), "&Imp.Dactilares").click();
  EXPECT_FALSE(dm.timer().isActive());
}

TEST_F(OfficialWindow, OffenceSelectionFiltersFindsAndRefusesCategories) {
  // Picks the "..." tool button. The lambda is called at once and yields null if no such button
  // exists.
  auto* choose = [&]() -> QToolButton* {
    for (QToolButton* b : window().findChildren<QToolButton*>())
      if (b->text() == "...") return b;
    return nullptr;
  }();
  ASSERT_NE(choose, nullptr);
  EXPECT_FALSE(choose->isEnabled());  // only while editing
  // Calling the slot directly, while the button is disabled in Browse, shows the edit-mode refusal
  // and opens no dialog.
  window().SeleccionarDelito();
  EXPECT_EQ(shown(), std::vector<std::string>{"ORQ - Regional: Antes de seleccionar el delito, debe cambiar al modo edición"});
  EXPECT_TRUE(opened.empty());

  navigator().click(NavigatorButton::Insert);
  EXPECT_TRUE(choose->isEnabled());
  shown().clear();
  TFBusqDel& offences = *windows.BusqDel;
  const auto codesShown = [&] {
    std::vector<int> codes;
    for (int row = 0; row < dm.tdel->recordCount(); ++row) codes.push_back(dm.tdel->valueAt(row, (*dm.tdel)["C_TDEL"]).toInt());
    return codes;
  };
  clerk = [&](QDialog&) {
    // A word of the description, in any case, anywhere in it.
    type(offences, "Delito:", "cOnTrA");
    pressEnter(control(offences, "Delito:"));
    EXPECT_EQ(codesShown(), (std::vector<int>{100, 200, 300}));
    button(offences, "&Aceptar").click();  // a category heading
    EXPECT_EQ(shown(), std::vector<std::string>{"ORQ - Regional: Error: Debe elegir un delito y no una categoría"});
    EXPECT_TRUE(offences.isVisible());

    // Law and article, whole values; the small button empties the description.
    for (QToolButton* empty : offences.findChildren<QToolButton*>()) empty->click();
    EXPECT_TRUE(control<QLineEdit>(offences, "Delito:").text().isEmpty());
    type(offences, "Ley:", "LP 3100");
    type(offences, "Art:", "16");
    button(offences, "&Buscar").click();
    // Article "16" must match whole, so it finds nothing; "164" finds only 202.
    EXPECT_TRUE(codesShown().empty());
    type(offences, "Art:", "164");
    button(offences, "&Buscar").click();
    EXPECT_EQ(codesShown(), std::vector<int>{202});
    button(offences, "&Aceptar").click();
  };
  choose->click();
  EXPECT_EQ(opened, std::vector<std::string>{"Selección del delito"});
  // After accepting, the request holds 202, tdel's filter is gone and the label shows that
  // offence's description.
  EXPECT_EQ(ped()["C_TDEL"].asInteger(), 202);
  EXPECT_FALSE(dm.tdel->filtered());
  EXPECT_EQ(control<QLabel>(window(), "X_TDEL").text(), "ROBO");

  // Opened again, it stands on the request's offence; closing without choosing keeps it.
  clerk = [&](QDialog&) {
    EXPECT_EQ(dm.tdel->fieldByName("C_TDEL").asInteger(), 202);
    EXPECT_TRUE(control<QLineEdit>(offences, "Ley:").text().isEmpty());
  };
  choose->click();
  EXPECT_EQ(ped()["C_TDEL"].asInteger(), 202);

  // A typed code no offence has is dropped when the clerk leaves it.
  auto& code = control<QLineEdit>(window(), "C_TDEL");
  type(window(), "C_TDEL", "999");
  EXPECT_EQ(ped()["C_TDEL"].asInteger(), 999);
  QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
  // The focus-out event is sent directly. Because no offence has code 999, the field is set back
  // to null.
  QApplication::sendEvent(&code, &leave);
  EXPECT_TRUE(ped()["C_TDEL"].isNull());
}

// Closing the window ("&Salir" or the close box) with the request still being edited asks
// whether to save it: Cancel stays, No discards the typing, Yes saves with every check; a
// save the checks refuse keeps the window open with the clerk's data.
TEST_F(OfficialWindow, ClosingAnEditedRequestAsksWhetherToSaveIt) {
  const std::string question = "Advertencia: El pedido ha sido modificado. ¿Desea guardarlo?";
  plantOfficial(31);
  ASSERT_TRUE(ped().findKey({31}));
  // Ensures the window is shown and in Edit, types a surname, queues a single answer, then closes
  // by "&Salir" or close(). The check that the answer was used means exactly one question was
  // asked. It returns whether the window actually closed.
  const auto editAndClose = [&](PromptAnswer answer, bool withSalir) {
    if (!window().isVisible()) window().show();
    if (ped().state() == store::DataSetState::Browse) navigator().click(NavigatorButton::Edit);
    type(window(), "X_APE1", "otro");
    shown().clear();
    install.prompter.answers = {answer};
    if (withSalir) button(window(), "&Salir").click();
    else window().close();
    EXPECT_TRUE(install.prompter.answers.empty());
    return !window().isVisible();
  };
  // Cancel keeps the window, the Edit state and the typing, stored in upper case as "OTRO".
  EXPECT_FALSE(editAndClose(PromptAnswer::Cancel, true));
  EXPECT_EQ(shown(), std::vector<std::string>{question});
  EXPECT_EQ(ped().state(), store::DataSetState::Edit);
  EXPECT_EQ(ped()["X_APE1"].asString(), "OTRO");

  EXPECT_TRUE(editAndClose(PromptAnswer::No, false));
  EXPECT_EQ(ped().state(), store::DataSetState::Browse);
  // No discards the typing: the row returns to the planted surname.
  EXPECT_EQ(ped()["X_APE1"].asString(), "PLANTADO");

  EXPECT_TRUE(editAndClose(PromptAnswer::Yes, true));
  EXPECT_EQ(shown(), std::vector<std::string>{question});
  // Re-reading the table and finding 31 again proves "OTRO" was stored, not just held in the edit
  // buffer.
  ped().refresh();
  ASSERT_TRUE(ped().findKey({31}));
  EXPECT_EQ(ped()["X_APE1"].asString(), "OTRO");

  // A new request the checks refuse: the window stays with it.
  window().show();
  navigator().click(NavigatorButton::Insert);
  // An empty new request fails the save checks. The question comes first, then at least one check
  // message, and the row stays in Insert until Cancel.
  EXPECT_FALSE(editAndClose(PromptAnswer::Yes, false));
  ASSERT_GE(shown().size(), 2u);
  EXPECT_EQ(shown()[0], question);
  EXPECT_EQ(ped().state(), store::DataSetState::Insert);
  navigator().click(NavigatorButton::Cancel);

  // Nothing being edited: no question.
  shown().clear();
  // In Browse, closing asks nothing and the window closes.
  window().close();
  EXPECT_FALSE(window().isVisible());
  EXPECT_TRUE(shown().empty());
}

TEST_F(OfficialWindow, DisplayRulesFollowTheSettings) {
  struct Case {
    const char *branch, *nominative;
  } cases[] = {{"S", "S"}, {"N", "N"}};
  for (const Case& c : cases) {
    dm.SetAmb("m_es_suc", c.branch);
    dm.Nominative = std::string(c.nominative) == "S";
    // The window is shown before checking, since a child is visible only while its window is. It
    // is hidden again so each case starts from a fresh show.
    window().show();
    EXPECT_EQ(control(window(), "M_EXCART51").isVisible(), std::string(c.branch) == "S");
    EXPECT_EQ(control(window(), "C_CARPED").isVisible(), dm.Nominative);
    window().hide();
  }
}

TEST_F(OfficialWindow, LaterActionsRunTheirOwnChecksFirst) {
  // Request 9 has no surname and N_EXPE 0; 10 is rejected with a number and a reason; 11 is sent;
  // 12 is answered. Each case expects exactly one message.
  plantOfficial(9, {{"X_APE1", std::monostate{}}, {"N_EXPE", 0.0}, {"C_EST", std::string("R")}});
  plantOfficial(10, {{"N_EXPE", 4411.0}, {"C_EST", std::string("R")}, {"X_RECHAZO", std::string("FALTA FICHA")}});
  plantOfficial(11, {{"C_EST", std::string("E")}, {"M_ENVIADO", true}});
  plantOfficial(12, {{"C_EST", std::string("C")}, {"M_ENVIADO", true}, {"M_CONTESTA", true}});
  struct Case {
    double request;
    const char* button;
    std::string says;  // starting with "Información" when a later version brings it
  } cases[] = {
      {9, "Estado &Pelvar", "ORQ - Regional: Sin número de expte. no se puede consultar el estado"},
      {10, "Estado &Pelvar", "Información: \"Estado de los pedidos en ORQ Central\" todavía no está disponible en esta versión de ORQ Regional."},
      {9, "&Oficio", "ORQ - Regional: Debe ingresar todos los datos antes de visualizar el oficio"},
      {9, "&Contestación", "Información: \"Motivo del Rechazo\" todavía no está disponible en esta versión de ORQ Regional."},
      {10, "&Contestación", "Motivo del Rechazo: FALTA FICHA"},
      {11, "&Contestación", "Error: El pedido no ha sido contestado"},
      {12, "&Contestación", "ORQ - Regional: Este pedido no posee contestación"},
  };
  for (const Case& c : cases) {
    // The keys are doubles here because request is declared as a double in Case.
    ASSERT_TRUE(ped().findKey({c.request}));
    shown().clear();
    button(window(), c.button).click();
    EXPECT_EQ(shown(), std::vector<std::string>{c.says}) << c.request << " " << c.button;
  }
  // With the names there the letter's preview opens; the test closes it at once.
  ASSERT_TRUE(ped().findKey({10.0}));
  shown().clear();
  QString previewTitle;
  // The zero timer fires inside the preview's modal loop, records its title and closes it, so the
  // click returns.
  QTimer::singleShot(0, [&previewTitle] {
    if (QWidget* preview = QApplication::activeModalWidget()) {
      previewTitle = preview->windowTitle();
      preview->close();
    }
  });
  button(window(), "&Oficio").click();
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(previewTitle, reports::TrpOficio().title());

  // With its answer image the viewer would open.
  std::ofstream(install.folder / "c12.12") << "imagen";
  ASSERT_TRUE(ped().findKey({12.0}));
  shown().clear();
  button(window(), "&Contestación").click();
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_TRUE(notAvailable(shown()[0], "Visualización de Imágenes"));
}

}  // namespace
}  // namespace orq::requests::test
