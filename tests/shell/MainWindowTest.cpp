// The main window: the request buttons' "0" rules, the first display (version, labels,
// login, live scan), the reception switch, the mail guard, the unsent list and the close.
#include <QApplication>
#include <QMenu>
#include <QTest>

#include "base/WorkFolder.h"
#include "requests/windows/Upedp.h"
#include "shell/LibCambiaClave.h"
#include "shell/LibPedirClave.h"
#include "tests/shell/ShellFixture.h"
#include "widgets/FormWindow.h"
#include "widgets/Modal.h"

namespace orq::shell::test {
namespace {

const std::string kNotOfficial = "ORQ - Regional: El sistema no está configurado para gestionar pedidos oficiales";
const std::string kNotPersonal = "ORQ - Regional: El sistema no está configurado para gestionar pedidos personales\r"
                                 "Pongase en contacto con: Mesa de Ayuda de ORQ Central, tel. 0800-555-0142";

TEST_F(ShellTest, OnlyTheExactZeroBlocksTheRequestButtons) {
  struct Case {
    const char *c_reg, *c_regp, *button;
    std::string refusal;  // empty: the window opens
  } cases[] = {
      {"0", "112", "&Pedidos Oficiales", kNotOfficial},
      {"0", "112", "Pedidos Per&sonales", ""},
      {"", "0", "&Pedidos Oficiales", ""},
      {"12", "0", "Pedidos Per&sonales", kNotPersonal},
      {"12", " 0", "Pedidos Per&sonales", ""},
      {"12", "0", "&Internet", ""},  // the internet button asks for the row, not its value
  };
  QString modal;  // "&Internet" opens its window modally
  widgets::Modal::runner() = [&](QDialog& window) {
    modal = window.windowTitle();
    return int(QDialog::Rejected);
  };
  for (const Case& c : cases) {
    dm->SetAmb("c_reg", c.c_reg);
    dm->SetAmb("c_regp", c.c_regp);
    shown().clear();
    modal.clear();
    menu->Button(c.button)->click();
    QWidget* window = nullptr;
    if (c.button == std::string("&Pedidos Oficiales")) window = windows.Requests.Ped.get();
    if (c.button == std::string("Pedidos Per&sonales")) window = windows.Requests.PedP.get();
    if (!c.refusal.empty()) {
      EXPECT_EQ(shown(), std::vector<std::string>{c.refusal}) << c.button;
      if (window) {
        EXPECT_FALSE(window->isVisible()) << c.button;
      }
    } else if (window) {
      EXPECT_TRUE(shown().empty()) << c.button << " c_reg=" << c.c_reg;
      EXPECT_TRUE(window->isVisible()) << c.button << " c_reg=" << c.c_reg;
      window->hide();
    } else {
      EXPECT_TRUE(shown().empty()) << c.button;
      EXPECT_EQ(modal, "Recuperar Trámite de Internet");
    }
  }
  widgets::Modal::runner() = nullptr;
  ASSERT_TRUE(dm->amb->locate({"C_AMB"}, {"c_regp"}));
  dm->amb->remove();
  shown().clear();
  menu->Button("&Internet")->click();
  EXPECT_EQ(shown(), std::vector<std::string>{kNotPersonal});
}

TEST_F(ShellTest, FirstDisplaySetsVersionAndLabelsAndNeedsNoLoginUnlessAsked) {
  dm->SetAmb("c_regp", "0");
  menu->FormShow();
  EXPECT_EQ(dm->VersionText, "2.24");
  EXPECT_EQ(menu->RegionalLabel(), "Regional: REGIONAL ALDORIA NORTE");
  EXPECT_FALSE(menu->Command("&Informe Mensual")->isVisible());
  EXPECT_FALSE(menu->Menu("U&suario")->menuAction()->isVisible());
  EXPECT_EQ(logins, 0);
  EXPECT_TRUE(shown().empty());
}

TEST_F(ShellTest, FirstDisplayShowsTheOfficialCentralStatusButtonOnlyAtABranch) {
  for (const char* branch : {"S", "N", ""}) {
    dm->SetAmb("m_es_suc", branch);
    menu->FormShow();
    EXPECT_EQ(windows.Requests.Ped->PelvarButton().isHidden(), std::string(branch) != "S") << branch;
  }
}

TEST_F(ShellTest, LoginDecidesTheUserMenuAndAdministration) {
  struct Case {
    QString login;
    bool userMenu, administer;
    int terminations;
  } cases[] = {{"admin", true, true, 0}, {"ramiro", true, false, 0}, {"", false, false, 1}};
  dm->LoginRequired = true;
  for (const Case& c : cases) {
    makeMenu();
    loginAs = c.login;
    menu->FormShow();
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(menu->Menu("U&suario")->menuAction()->isVisible(), c.userMenu) << c.login.toStdString();
    EXPECT_EQ(menu->Command("&Administrar")->isVisible(), c.administer) << c.login.toStdString();
    EXPECT_EQ(terminations, c.terminations);
  }
}

TEST_F(ShellTest, LiveScanReplacesThePasswordLogin) {
  dm->LoginRequired = true;
  dm->LiveScanEnabled = true;
  // How the clerk leaves the identification window: the identifier it verified and how it closed.
  const struct {
    int verifId;
    int closing;
    const char* identity;  // empty: the program ends without its main window
  } cases[] = {
      {5, QDialog::Accepted, "Usuario: mperez - VerifID: 5"},
      {0, QDialog::Rejected, ""},   // closed after a refused print
      {-1, QDialog::Rejected, ""},
      {0, QDialog::Accepted, ""},  // never verified, however it closed
  };
  for (const auto& c : cases) {
    makeMenu();
    int identifications = 0;
    widgets::Modal::runner() = [&](QDialog& window) {
      auto& identification = dynamic_cast<imaging::TFBioVerif&>(window);
      EXPECT_EQ(identification.windowTitle(), "Identificación Biométrica");
      ++identifications;
      identification.edAppID().setText("mperez");
      identification.VerifID = c.verifId;
      return c.closing;
    };
    menu->show();  // the first display identifies the clerk once the window has painted
    ASSERT_TRUE(QTest::qWaitFor([&] { return identifications > 0; }, 5000));
    QApplication::processEvents();
    const bool verified = *c.identity != 0;
    EXPECT_EQ(identifications, 1);
    EXPECT_EQ(logins, 0);
    EXPECT_FALSE(menu->Menu("U&suario")->menuAction()->isVisible());
    EXPECT_EQ(menu->IdentityLabel(), c.identity);
    EXPECT_EQ(terminations, verified ? 0 : 1) << c.verifId;
    EXPECT_EQ(menu->isVisible(), verified) << c.verifId;
  }
  widgets::Modal::runner() = nullptr;
}

TEST_F(ShellTest, ReceptionSwitchTurnsTheTimerOffForGood) {
  ASSERT_TRUE(dm->timer().isActive());  // five minutes in the demo installation
  menu->ReceptionSwitch().click();
  EXPECT_FALSE(dm->timer().isActive());
  menu->ReceptionSwitch().click();
  EXPECT_FALSE(menu->ReceptionSwitch().isChecked());
  EXPECT_FALSE(dm->timer().isActive());
  // A request window switches it on again; a tick while the box is checked switches it off.
  menu->ReceptionSwitch().click();
  dm->timer().start();
  dm->TimerTick();
  EXPECT_FALSE(dm->timer().isActive());
  EXPECT_EQ(receptions, 0);
}

TEST_F(ShellTest, ProcessMailRunsOnlyWhenIdleAndNoRequestIsEdited) {
  menu->Button("P&rocesar Correo")->click();
  EXPECT_EQ(receptions, 1);

  dm->ped->first();
  dm->ped->edit();
  menu->Button("P&rocesar Correo")->click();
  menu->Command("&Recibir Contestaciones")->trigger();
  EXPECT_EQ(receptions, 1);
  EXPECT_TRUE(shown().empty());
  dm->ped->cancel();

  dm->ReceptionIdle = false;
  menu->Button("P&rocesar Correo")->click();
  EXPECT_EQ(shown(), std::vector<std::string>{"ORQ - Regional: Advertencia: El proceso de recepción esta en curso.."});
}

TEST_F(ShellTest, MailCommandsWaitForTheReceptionAndFreeItAfterwards) {
  dm->ReceptionIdle = false;
  menu->Command("&Bandeja de Entrada de Correo Electrónico")->trigger();
  menu->Command("C&onfiguración de Correo Electrónico")->trigger();
  EXPECT_EQ(shown(), (std::vector<std::string>{
                         "ORQ - Regional: Advertencia: No se puede abrir la bandeja \rporque se están recibiendo "
                         "mensajes. \rVuelva a intentar en unos instantes.",
                         "ORQ - Regional: Advertencia: Se están recibiendo mensajes. \rVuelva a intentar en unos instantes."}));
  dm->ReceptionIdle = true;
  shown().clear();
  windows.Mail->Mail.account.pop3Port = 0;  // the test fails at once, touching no server
  menu->Command("&Probar configuración del Correo Electrónico")->trigger();
  EXPECT_TRUE(windows.MailCheck->isVisible());
  EXPECT_EQ(windows.MailCheck->Lines().value(1), "Error al conectarse al POP3. Verifique configuración del POP3 y del correo");
  EXPECT_TRUE(dm->ReceptionIdle);
  windows.MailCheck->hide();

  // The account window marks a reception as running while it is open; choosing the desktop
  // client there hides the inbox, and the test then checks that mode's servers.
  bool idleWhileOpen = true;
  widgets::Modal::runner() = [&](QDialog& window) {
    idleWhileOpen = dm->ReceptionIdle;
    windows.ConfigMail->UseDesktopClient().setChecked(true);
    windows.ConfigMail->Aceptar();
    return window.result();
  };
  menu->Command("C&onfiguración de Correo Electrónico")->trigger();
  widgets::Modal::runner() = nullptr;
  EXPECT_FALSE(idleWhileOpen);
  EXPECT_TRUE(dm->ReceptionIdle);
  EXPECT_EQ(dm->GetAmb("usaOutlook"), "S");
  EXPECT_FALSE(menu->Command("&Bandeja de Entrada de Correo Electrónico")->isVisible());
  EXPECT_TRUE(menu->Command("&Probar configuración del Correo Electrónico")->isVisible());
  dm->SetAmb("imapName", "");
  menu->Command("&Probar configuración del Correo Electrónico")->trigger();
  EXPECT_EQ(windows.MailCheck->Lines().value(0), "Chequeando IMAP..");
  EXPECT_TRUE(windows.MailCheck->Lines().value(1).startsWith("Error al conectarse al buzón IMAP :"))
      << windows.MailCheck->Lines().join('\n').toStdString();
  EXPECT_EQ(windows.MailCheck->Lines().value(2), "Falta configurar el servidor IMAP o la cuenta del correo");
  windows.MailCheck->hide();
}

TEST_F(ShellTest, UnsentPersonalRequestsListsStateIOnly) {
  const int before = dm->pedp->recordCount();
  install.plant("pedp.dbf", {{"C_PED", 901.0}, {"C_EST", std::string("I")}});
  install.plant("pedp.dbf", {{"C_PED", 902.0}, {"C_EST", std::string("E")}});
  install.plant("pedp.dbf", {{"C_PED", 903.0}, {"C_EST", std::string("I")}});
  dm->pedp->refresh();
  ASSERT_EQ(dm->pedp->recordCount(), before + 3);
  menu->Command("Pedidos personales &sin enviar")->trigger();
  EXPECT_EQ(listado.windowTitle(), "Pedidos personales sin enviar");
  const QStringList lines = listado.Lines();
  ASSERT_GE(lines.size(), 2);
  EXPECT_EQ(lines[0], "Pedidos personales sin enviar");
  EXPECT_EQ(lines[1], QString(29, '='));
  EXPECT_TRUE(lines.contains("901"));
  EXPECT_TRUE(lines.contains("903"));
  EXPECT_FALSE(lines.contains("902"));
  EXPECT_EQ(listado.Bar().value(), listado.Bar().maximum());
  EXPECT_TRUE(dm->pedp->eof());
  listado.close();
}

// This workstation's work in progress goes; another's, and the folder's own files, stay.
TEST_F(ShellTest, ClosingDeletesTheWorkingFilesThenPurges) {
  const std::filesystem::path own = orq::workFolder(install.folder.path());
  const std::filesystem::path deleted[] = {own / "envio" / "ped.dat", own / "oficial" / "edit.tif", own / "huella3.BMP"};
  const std::filesystem::path kept[] = {install.folder / "docu.tif", install.folder / "edit.tif",
                                        install.folder / "trabajo" / "OTRA-ESTACION" / "77" / "oficial" / "edit.tif"};
  for (const auto& file : deleted) orq::test::writeFile(file, "x");
  for (const auto& file : kept) orq::test::writeFile(file, "x");
  menu->close();
  for (const auto& file : deleted) EXPECT_FALSE(std::filesystem::exists(file)) << file;
  for (const auto& file : kept) EXPECT_TRUE(std::filesystem::exists(file)) << file;
  EXPECT_FALSE(windows.PurgReg->isVisible());
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(terminations, 1) << "the program ends with its main window";
}

// "Ordenamiento de Archivos" closes and opens every table: a request being edited is asked
// about first, as at the program's end, and afterwards the windows show the records they
// showed, whole (the state's description is a look-up on a table opened after the requests).
TEST_F(ShellTest, ReindexAsksAboutARequestBeingEditedAndKeepsTheRecordsShown) {
  for (double number : {901.0, 902.0})
    install.plant("pedp.dbf", {{"C_PED", number}, {"C_EST", std::string("I")}, {"X_APE1", std::string("PLANTADA")}});
  dm->pedp->refresh();
  ASSERT_TRUE(dm->pedp->findKey({902}));
  const QString state = (*dm->pedp)["x_est"].asString();
  ASSERT_FALSE(state.isEmpty());
  windows.Requests.PedP->Navigator().click(widgets::NavigatorButton::Edit);
  (*dm->pedp)["X_APE1"].setValue("CAMBIADA");

  install.prompter.answers = {PromptAnswer::Cancel};
  menu->Command("&Ordenamiento de Archivos...")->trigger();
  EXPECT_EQ(shown(), std::vector<std::string>{"Advertencia: El pedido ha sido modificado. ¿Desea guardarlo?"});
  EXPECT_EQ(dm->pedp->state(), store::DataSetState::Edit);
  EXPECT_EQ((*dm->pedp)["X_APE1"].asString(), "CAMBIADA");

  shown().clear();
  install.prompter.answers = {PromptAnswer::No};
  menu->Command("&Ordenamiento de Archivos...")->trigger();
  EXPECT_EQ(shown().back(), "ORQ - Regional: Finalizó el ordenamiento exitosamente");
  EXPECT_EQ(dm->pedp->state(), store::DataSetState::Browse);
  EXPECT_EQ((*dm->pedp)["C_PED"].asInteger(), 902);
  EXPECT_EQ((*dm->pedp)["X_APE1"].asString(), "PLANTADA");
  EXPECT_EQ((*dm->pedp)["x_est"].asString(), state);
}

// Ending the program (menu or close box) with a request still being inserted asks whether to
// save it: Cancel stays; Yes saves with every check, and a save they refuse stays too; No
// discards it. The program ends (working files gone) once no request is left unsaved.
TEST_F(ShellTest, EndingWithAnUnsavedRequestAsksWhetherToSaveIt) {
  using store::DataSetState;
  using A = PromptAnswer;
  windows.Requests.Ped->Navigator().click(widgets::NavigatorButton::Insert);
  (*dm->ped)["X_APE1"].setValue("NUEVO");
  windows.Requests.PedP->Navigator().click(widgets::NavigatorButton::Insert);
  (*dm->pedp)["X_APE1"].setValue("NUEVA");
  // The personal window's pending card: its request stays unsaved until the program ends.
  const auto workingFile = orq::workFolder(install.folder.path(), "personal") / "edit.tif";
  orq::test::writeFile(workingFile, "x");
  struct Step {
    std::deque<PromptAnswer> answers;
    bool ends;
    DataSetState official, personal;
  };
  const Step steps[] = {
      {{A::Cancel}, false, DataSetState::Insert, DataSetState::Insert},
      {{A::Yes}, false, DataSetState::Insert, DataSetState::Insert},
      {{A::No, A::Cancel}, false, DataSetState::Browse, DataSetState::Insert},
      {{A::No}, true, DataSetState::Browse, DataSetState::Browse},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    const Step& step = steps[i];
    shown().clear();
    install.prompter.answers = step.answers;
    if (i % 2) menu->close();
    else menu->Command("&Salir")->trigger();
    EXPECT_TRUE(install.prompter.answers.empty()) << i;
    ASSERT_FALSE(shown().empty()) << i;
    EXPECT_EQ(shown()[0], "Advertencia: El pedido ha sido modificado. ¿Desea guardarlo?") << i;
    EXPECT_EQ(!std::filesystem::exists(workingFile), step.ends) << i;
    EXPECT_EQ(dm->ped->state(), step.official) << i;
    EXPECT_EQ(dm->pedp->state(), step.personal) << i;
    EXPECT_EQ(terminations, step.ends ? 1 : 0) << i << ": the program ends only with its main window";
  }
  EXPECT_TRUE(dm->ped->isEmpty());
  EXPECT_TRUE(dm->pedp->isEmpty());
}

// Every window the program makes fits an office screen of 1366 x 768 with a taskbar: the size
// it opens at and the smallest its controls allow. (Maximised windows take the screen, and
// their smallest size must fit too.)
TEST_F(ShellTest, EveryWindowFitsAnOfficeScreen) {
  const QSize office(1366, 768 - 28);
  // The two the program makes fresh on each use.
  TPedirClave login(*dm->usu, session, install.prompter);
  TCambClave passwordChange(*dm->usu, session, install.prompter);
  int windowsSeen = 0;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->windowTitle().isEmpty() || window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip)
      continue;
    ++windowsSeen;
    const auto* form = qobject_cast<widgets::FormWindow*>(window);
    const QSize opening = form ? form->naturalSize() : window->sizeHint();
    const QSize needed = opening.expandedTo(window->minimumSizeHint()).expandedTo(window->minimumSize());
    EXPECT_LE(needed.width(), office.width()) << window->windowTitle().toStdString();
    EXPECT_LE(needed.height(), office.height()) << window->windowTitle().toStdString();
  }
  EXPECT_GT(windowsSeen, 30);
}

TEST_F(ShellTest, AboutBoxCopiesTheVersionLabel) {
  windows.About->show();
  EXPECT_EQ(windows.About->VersionText(), "Versión 2.24");
  windows.About->close();
  menu->FormShow();
  menu->resize(orq::test::maximisedSize());
  menu->SetStatus("hidden window: nothing shown");
  EXPECT_EQ(menu->Status(), "");
  menu->show();
  menu->SetStatus("Procesando mensaje 1 de 3");
  EXPECT_EQ(menu->Status(), "Procesando mensaje 1 de 3");
  orq::test::saveScreenshot(*menu, "menu.png");
  menu->hide();
}

}  // namespace
}  // namespace orq::shell::test
