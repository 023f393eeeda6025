// The personal request window driven through its controls: editing a request the central
// office holds turns it into a correction, the capture actions' unsaved-changes step and
// reception pause, the payment-slip code entry, the display rules and the checks before the
// later versions' actions.
#include <QAction>
#include <QApplication>
#include <fstream>

#include "tests/requests/windows/WindowsFixture.h"

namespace orq::requests::test {
namespace {

class PersonalWindow : public WindowsTest {
 protected:
  TFPedP& window() { return *windows.PedP; }
  store::DataSet& pedp() { return *dm.pedp; }
  widgets::DataNavigator& navigator() { return window().Navigator(); }
};

TEST_F(PersonalWindow, EditingARequestTheCentralOfficeHoldsMakesACorrection) {
  struct Case {
    const char* state;
    std::deque<PromptAnswer> answers;
    store::DataSetState after;
    const char* stateAfter;
    std::vector<std::string> says;
  } cases[] = {
      {"I", {}, store::DataSetState::Edit, "I", {}},
      {"R", {}, store::DataSetState::Edit, "R", {}},
      {"T", {PromptAnswer::Yes}, store::DataSetState::Edit, "D", {"Advertencia: ¿Desea modificar los datos?"}},
      {"C", {PromptAnswer::No}, store::DataSetState::Browse, "C", {"Advertencia: ¿Desea modificar los datos?"}},
      {"D", {PromptAnswer::Yes}, store::DataSetState::Edit, "D", {"Advertencia: ¿Desea modificar los datos?"}},
      {"E", {}, store::DataSetState::Browse, "E",
       {"ORQ - Regional: El pedido debe estar en Trámite, Contestado o Rechazado"}},
  };
  double number = 20;
  for (const Case& c : cases) {
    plantPersonal(++number, {{"C_EST", std::string(c.state)}});
    ASSERT_TRUE(pedp().findKey({number}));
    shown().clear();
    install.prompter.answers = c.answers;
    navigator().click(NavigatorButton::Edit);
    EXPECT_EQ(pedp().state(), c.after) << c.state;
    EXPECT_EQ(pedp()["C_EST"].asString(), c.stateAfter) << c.state;
    EXPECT_EQ(shown(), c.says) << c.state;
    navigator().click(NavigatorButton::Cancel);
  }
}

TEST_F(PersonalWindow, CaptureActionsDuringAnEditSendTheClerkToTheNavigator) {
  plantPersonal(31);
  ASSERT_TRUE(pedp().findKey({31}));
  dm.SetAmb("LiveScan", "Plano");
  dm.LiveScanEnabled = true;
  QTimer& timer = dm.timer();
  timer.setInterval(60000);
  const auto pressFingerprints = [&](const char* item) { pick(window().FingerprintMenu(), item); };
  const std::pair<std::function<void()>, std::string> actions[] = {
      {[&] { pressFingerprints("&Digitalizar Ficha"); }, "Digitalización de la ficha dactiloscópica"},
      {[&] { pressFingerprints("&LiveScan"); }, "Captura de huellas con LiveScan"},
      {[&] { button(window(), "&Documento").click(); }, "Digitalización de la documentación"},
  };
  for (const auto& [press, opens] : actions) {
    timer.start();
    expectSaveFirst(pedp(), navigator(), [&] { type(window(), "X_OBS", "urgente"); }, press, opens);
    EXPECT_TRUE(timer.isActive()) << opens;  // running again afterwards
  }
  EXPECT_EQ(pedp()["X_OBS"].asString(), "URGENTE");
  // Live scan puts the timer back as it found it: off stays off.
  timer.stop();
  pressFingerprints("&LiveScan");
  EXPECT_FALSE(timer.isActive());
}

TEST_F(PersonalWindow, ASlipCodeIsCheckedOnlyWhenItHasElevenCharacters) {
  plantPersonal(40);
  ASSERT_TRUE(pedp().findKey({40}));
  std::vector<QString> checked;
  bool slipFound = false;
  window().procesar_boleta = [&](const QString& code) {
    checked.push_back(code);
    return slipFound;
  };
  navigator().click(NavigatorButton::Edit);
  auto& code = control<QLineEdit>(window(), "C_PAGO");
  QWidget& procedure = window().ProcedureList();
  for (const char* typed : {"a1b2c3d4e5", "a1b2c3d4e5f6"}) {
    procedure.setEnabled(false);
    type(window(), "C_PAGO", typed);
    pressEnter(code);
    EXPECT_TRUE(procedure.isEnabled()) << typed;
  }
  EXPECT_TRUE(checked.empty());

  type(window(), "C_PAGO", "a1b2c3d4e5f");
  pressEnter(code);
  EXPECT_EQ(checked, std::vector<QString>{"A1B2C3D4E5F"});
  EXPECT_TRUE(procedure.isEnabled());  // not found: the clerk corrects the code
  slipFound = true;
  pressEnter(code);
  EXPECT_FALSE(procedure.isEnabled());  // the kind now comes from the slip

  // Leaving the edit with a new code typed is as Enter; the domiciliary code edit acts the same.
  type(window(), "C_PAGO", "b1b2c3d4e5f");
  QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(&control<QLineEdit>(window(), "C_PAGO_DOMIC"), &leave);
  EXPECT_EQ(checked.size(), 3u);
  navigator().click(NavigatorButton::Cancel);
  navigator().click(NavigatorButton::Insert);
  EXPECT_TRUE(procedure.isEnabled());
}

// The slip edit takes a code only while the request is being edited, which only the navigator
// starts, through the edit rules: a sent request in browse state calls no slip service on
// Enter nor on leaving the edit. Being edited, a request's slip edit entered and left without
// a change calls it no more.
TEST_F(PersonalWindow, TheSlipCodeActsOnlyWhileTheRequestIsBeingEdited) {
  std::vector<QString> checked;
  window().procesar_boleta = [&](const QString& code) {
    checked.push_back(code);
    return true;
  };
  auto& code = control<QLineEdit>(window(), "C_PAGO");
  const auto focus = [&](QEvent::Type type) {
    QFocusEvent event(type, type == QEvent::FocusIn ? Qt::MouseFocusReason : Qt::TabFocusReason);
    QApplication::sendEvent(&code, &event);
  };
  double number = 44;
  for (const char* state : {"E", "C", "I"}) {
    plantPersonal(++number, {{"C_EST", std::string(state)}, {"C_PAGO", std::string("B2000012345")}});
    dm.pedp->refresh();
    ASSERT_TRUE(pedp().findKey({number}));
    focus(QEvent::FocusIn);
    pressEnter(code);
    focus(QEvent::FocusOut);
    EXPECT_TRUE(checked.empty()) << state;
    EXPECT_EQ(pedp().state(), store::DataSetState::Browse) << state;
    EXPECT_EQ(pedp()["C_EST"].asString(), state);
  }

  navigator().click(NavigatorButton::Edit);  // the "I" request
  focus(QEvent::FocusIn);
  focus(QEvent::FocusOut);
  EXPECT_TRUE(checked.empty());
  focus(QEvent::FocusIn);
  type(window(), "C_PAGO", "b1000054321");
  focus(QEvent::FocusOut);
  focus(QEvent::FocusIn);
  focus(QEvent::FocusOut);
  EXPECT_EQ(checked, std::vector<QString>{"B1000054321"});
  navigator().click(NavigatorButton::Cancel);
}

// The Enter that closes the slip's error message is pressed in the message box; its release
// then reaches the code edit, which must not check the code again (the message would come
// back for ever).
TEST_F(PersonalWindow, AnUnknownSlipCodeIsReportedOncePerEnter) {
  plantPersonal(40);
  ASSERT_TRUE(pedp().findKey({40}));
  window().procesar_boleta = [&](const QString&) {
    dm.prompter().message("Error: No se pudo encontrar el tipo de tramite");
    return false;
  };
  navigator().click(NavigatorButton::Edit);
  for (const char* field : {"C_PAGO", "C_PAGO_DOMIC"}) {
    auto& code = control<QLineEdit>(window(), field);
    type(window(), "C_PAGO", "a1b2c3d4e5f");
    shown().clear();
    QTest::keyPress(&code, Qt::Key_Return);
    EXPECT_EQ(shown().size(), 1u) << field;
    QTest::keyRelease(&code, Qt::Key_Return);  // the press's own release
    QTest::keyRelease(&code, Qt::Key_Return);  // the one the closed message box hands back
    EXPECT_EQ(shown().size(), 1u) << field;
  }
  navigator().click(NavigatorButton::Cancel);
}

// Closing the window with a new request not saved asks as the official window does: Cancel
// stays, No discards the request, Yes saves it.
TEST_F(PersonalWindow, ClosingAnInsertedRequestAsksWhetherToSaveIt) {
  const auto insertAndClose = [&](PromptAnswer answer) {
    if (!window().isVisible()) window().show();
    if (pedp().state() == store::DataSetState::Browse) navigator().click(NavigatorButton::Insert);
    type(window(), "X_APE1", "nueva");
    shown().clear();
    install.prompter.answers = {answer};
    window().close();
    EXPECT_EQ(shown(), std::vector<std::string>{"Advertencia: El pedido ha sido modificado. ¿Desea guardarlo?"});
    return !window().isVisible();
  };
  EXPECT_FALSE(insertAndClose(PromptAnswer::Cancel));
  EXPECT_EQ(pedp().state(), store::DataSetState::Insert);
  EXPECT_TRUE(insertAndClose(PromptAnswer::No));
  EXPECT_EQ(pedp().state(), store::DataSetState::Browse);
  EXPECT_TRUE(pedp().isEmpty());
  EXPECT_TRUE(insertAndClose(PromptAnswer::Yes));
  EXPECT_EQ(pedp().state(), store::DataSetState::Browse);
  ASSERT_EQ(pedp().recordCount(), 1);
  EXPECT_EQ(pedp()["X_APE1"].asString(), "NUEVA");
}

TEST_F(PersonalWindow, DisplayRulesFollowTheSettings) {
  for (const char* setting : {"S", "N"}) {
    const bool on = std::string(setting) == "S";
    dm.SetAmb("m_es_suc", setting);
    dm.SetAmb("m_domic", setting);
    window().show();
    EXPECT_EQ(button(window(), "Estado &Pelvar").isVisible(), on);
    EXPECT_EQ(control(window(), "M_EXCART51").isVisible(), on);
    EXPECT_EQ(control(window(), "C_PAGO_DOMIC").isVisible(), on);
    window().hide();
  }
}

TEST_F(PersonalWindow, LaterActionsRunTheirOwnChecksFirst) {
  plantPersonal(50, {{"C_EST", std::string("E")}});
  plantPersonal(51, {{"C_EST", std::string("C")}, {"C_RES", std::string("N")}, {"N_EXPE", 77.0}});
  plantPersonal(52, {{"C_EST", std::string("C")}, {"C_RES", std::string("S")}, {"N_CERT", std::string("RR123")}});
  plantPersonal(53, {{"C_EST", std::string("C")}, {"C_RES", std::string("S")}});
  plantPersonal(54, {{"C_EST", std::string("R")}, {"X_RECHAZO", std::string("  DOCUMENTO ILEGIBLE ")}});
  // An answer image does not matter while the result says the certificate is on the web.
  std::ofstream(install.folder / "cp51.112") << "imagen";
  struct Case {
    double request;
    const char* button;
    std::vector<std::string> says;
  } cases[] = {
      {50, "&Contestación", {"Error: El pedido no ha sido contestado o rechazado"}},
      {51, "&Contestación", {"ORQ - Regional: Verifique si el certificado está disponible en la web"}},
      {52, "&Contestación", {"ORQ - Regional: Pedido contestado por correo postal, certificada número: RR123"}},
      {53, "&Contestación",
       {"ORQ - Regional: No existe el archivo con la imagen de la contestación\rni tampoco el número de carta certificada"}},
      {54, "&Contestación", {"Motivo del Rechazo: DOCUMENTO ILEGIBLE"}},
      {50, "Estado &Pelvar", {"ORQ - Regional: Sin número de expte. no se puede consultar el estado"}},
      {51, "Estado &Pelvar",
       {"Información: \"Estado de los pedidos en ORQ Central\" todavía no está disponible en esta versión de ORQ Regional."}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(pedp().findKey({c.request}));
    shown().clear();
    button(window(), c.button).click();
    EXPECT_EQ(shown(), c.says) << c.request << " " << c.button;
  }

  // The receipt needs a saved request; regenerating the code asks first.
  navigator().click(NavigatorButton::Insert);
  shown().clear();
  button(window(), "Com&probante").click();
  EXPECT_EQ(shown(), std::vector<std::string>{
                         "ORQ - Regional: Debe grabar los datos para obtener el número de pedido\rantes de imprimir el "
                         "comprobante"});
  navigator().click(NavigatorButton::Cancel);
  shown().clear();
  install.prompter.answers = {PromptAnswer::No};
  button(window(), "&Regenerar").click();
  EXPECT_EQ(shown(), std::vector<std::string>{"Advertencia: ¿Está seguro que desea regenerar el código de seguridad?"});
}

// The receipt of an edited request saves it first; with no printer the clerk is offered a PDF
// (the off-screen platform has none), and No prints nothing.
TEST_F(PersonalWindow, ReceiptSavesTheEditFirst) {
  plantPersonal(61);
  ASSERT_TRUE(pedp().findKey({61}));
  navigator().click(NavigatorButton::Edit);
  ASSERT_EQ(pedp().state(), store::DataSetState::Edit);
  type(window(), "X_NOM1", "ARMINDA");
  shown().clear();
  install.prompter.answers = {PromptAnswer::No};
  button(window(), "Com&probante").click();
  EXPECT_EQ(shown(), std::vector<std::string>{"Impresión: No hay una impresora predeterminada configurada.\r"
                                              "¿Desea guardar \"Comprobante del Trámite de Antecedentes Penales\" como PDF?"});
  EXPECT_EQ(pedp().state(), store::DataSetState::Browse);
  dm.pedp->refresh();
  ASSERT_TRUE(pedp().findKey({61}));
  EXPECT_EQ(pedp()["X_NOM1"].asString(), "ARMINDA");
}

TEST_F(PersonalWindow, SendingStopsAtThePreSendCheck) {
  plantPersonal(60);  // no document, sex or birth date
  ASSERT_TRUE(pedp().findKey({60}));
  button(window(), "&Enviar").click();
  EXPECT_EQ(shown(), std::vector<std::string>{"Advertencia: Debe completar el campo \"Tipo de Documento\""});
}

}  // namespace
}  // namespace orq::requests::test
