// A reception started while an operation waits (a capture or verification window, a question,
// a send, a web-service call, a print preview) runs once, after the operation has ended, and
// never moves the request the operation writes to. The program's own wiring with the central
// office simulator: its Dovecot holds a confirmation for request 1521 while the clerk works on
// 1520 (or on personal request 1); in the middle of the operation the timer ticks and the clerk
// presses "P&rocesar Correo".
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "base/FolderFile.h"
#include "imaging/windows/UBioVerif.h"
#include "imaging/windows/UDigFich.h"
#include "imaging/windows/ULiveScanPlano.h"
#include "requests/windows/Upedp.h"
#include "store/HeldRequest.h"
#include "tests/exchange/CentralSim.h"
#include "tests/imaging/checks/TiffFiles.h"
#include "tests/shell/PlantedRequests.h"
#include "tests/shell/ShellFixture.h"
#include "widgets/Modal.h"
#include "widgets/ModalWindowWaits.h"

namespace orq::shell::test {
namespace {

namespace fs = std::filesystem;
using store::DataSetState;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class OfficeBusyTest : public ShellTest {
 public:
  // The operations of the table below work the program as its clerk.
  using ShellTest::dm;
  using ShellTest::menu;
  using ShellTest::receptions;
  using ShellTest::shown;
  using ShellTest::windows;

  // The program's reception, counted.
  store::DataModuleHooks hooks() override {
    store::DataModuleHooks h = ShellTest::hooks();
    h.receiveAnswers = [this] {
      ++receptions;
      if (windows.Mail) windows.Mail->Receiving.RecibirCorreo();
    };
    return h;
  }

  // `desktop`: the desktop-mail-client mode (IMAP and submission) instead of POP3 and SMTP.
  void startOffice(bool desktop = false) {
    sim = std::make_unique<orq::test::CentralSim>();
    sim->configure(*dm);
    if (desktop) sim->configureImap(*dm);
    sim->configureWeb(*dm);
    plantOfficial(install, 1520, "GOMEZ");
    plantOfficial(install, 1521, "SOLANO");
    plantPersonal(install, 1);
    orq::test::writeTiff(file("h1520.12"), {orq::test::cardPage()});
    orq::test::writeTiff(file("hp1.112"), {orq::test::cardPage()});
    makeMenu();  // the mail module reads the simulator's account
    dm->ped->refresh();
    dm->pedp->refresh();
    ASSERT_TRUE(dm->ped->findKey({1520}));
    ASSERT_TRUE(dm->pedp->findKey({1}));
    sim->answer({"confirm", "1521", "12", "--n-expe", "815"});
    receptions = 0;
  }

  void TearDown() override {
    widgets::Modal::runner() = {};
    ShellTest::TearDown();
  }

  fs::path file(const std::string& name) const { return folderFile(install.folder.path(), name); }

  QPushButton& button(QWidget& window, const QString& caption) {
    for (QPushButton* b : window.findChildren<QPushButton*>())
      if (b->text() == caption) return *b;
    throw std::runtime_error("no button " + caption.toStdString());
  }

  // The timer's tick and the clerk's "P&rocesar Correo", in the middle of the operation.
  void interrupt() {
    ++interruptions;
    dm->TimerTick();
    button(*menu, "P&rocesar Correo").click();
    EXPECT_EQ(receptions, 0) << "a reception ran inside the operation";
  }
  // `interrupt` at the first wait on the event loop (a transfer, a modal window run with exec).
  void interruptAtFirstWait() {
    QTimer::singleShot(0, [this] { interrupt(); });
  }
  // A modal window worked by `clerk` after the interruption.
  void interruptInWindow(const std::function<void(QDialog&)>& clerk) {
    widgets::Modal::runner() = [this, clerk](QDialog& window) {
      window.show();
      interrupt();
      clerk(window);
      if (window.isVisible()) window.reject();
      return window.result();
    };
  }

  // The operation has ended (and its request was saved): the deferred reception runs, once.
  void expectOneReceptionAfterwards() {
    EXPECT_EQ(interruptions, 1) << "the operation never waited";
    EXPECT_TRUE(QTest::qWaitFor([this] { return receptions > 0; }, 10000));
    QTest::qWait(50);
    EXPECT_EQ(receptions, 1);
    dm->ped->refresh();
    ASSERT_TRUE(dm->ped->findKey({1521}));
    EXPECT_EQ((*dm->ped)["C_EST"].asString(), "T") << "the other request's answer";
  }

  std::unique_ptr<orq::test::CentralSim> sim;
  widgets::ModalWindowWaits modalWindows;
  int interruptions = 0;
};

struct Operation {
  const char* name;
  bool desktop;
  std::function<void(OfficeBusyTest&)> run;
};

void PrintTo(const Operation& operation, std::ostream* out) { *out << operation.name; }

class EveryOperation : public OfficeBusyTest, public ::testing::WithParamInterface<Operation> {};

TEST_P(EveryOperation, RunsWithItsOwnRequestAndTheReceptionFollowsOnce) {
  startOffice(GetParam().desktop);
  GetParam().run(*this);
  expectOneReceptionAfterwards();
}

// The official request 1520 as it was stored once the operation ended.
void expectOfficial(OfficeBusyTest& t, const std::function<void(store::DataSet&)>& check) {
  ASSERT_TRUE(t.dm->ped->findKey({1520}));
  check(*t.dm->ped);
}

const Operation kOperations[] = {
    {"FichaEscaneada", false,
     [](OfficeBusyTest& t) {
       requests::TFped& window = *t.windows.Requests.Ped;
       t.interruptInWindow([&t](QDialog& opened) {
         auto& card = dynamic_cast<imaging::TFDigFich&>(opened);
         orq::test::writeTiff(t.file("escaneada.tif"), {orq::test::cardPage()});
         card.ResultFile = QString::fromStdString(t.file("escaneada.tif").string());
         card.Modified = true;
         card.ClasDer = "A2X4_";
       });
       window.DigitalizarFicha();
       ASSERT_EQ(t.dm->ped->state(), DataSetState::Edit);
       EXPECT_EQ((*t.dm->ped)["C_PED"].asInteger(), 1520);
       window.Navigator().click(widgets::NavigatorButton::Post);
       ASSERT_EQ(t.dm->ped->state(), DataSetState::Browse) << t.shown().back();
       expectOfficial(t, [](store::DataSet& ped) { EXPECT_EQ(ped["c_clasder"].asString(), "A2X4_"); });
       EXPECT_FALSE(fs::exists(t.file("h1521.12")));
     }},
    {"LiveScan", false,
     [](OfficeBusyTest& t) {
       t.dm->SetAmb("LiveScan", "Plano");
       t.dm->LiveScanEnabled = true;
       // Prints are captured only before the request is sent.
       t.dm->SaveByProgram(*t.dm->ped, [&t] {
         (*t.dm->ped)["C_EST"].setValue("I");
         (*t.dm->ped)["M_ENVIADO"].setValue(false);
       });
       std::ofstream(t.file("capturada.zip"), std::ios::binary) << "dedos de 1520";
       t.interruptInWindow([&t](QDialog& opened) {
         auto& capture = dynamic_cast<imaging::TFLiveScanPlano&>(opened);
         capture.ArchivoResultado = QString::fromStdString(t.file("capturada.zip").string());
         capture.accept();
       });
       t.windows.Requests.Ped->LiveScan();
       ASSERT_EQ(t.dm->ped->state(), DataSetState::Edit);
       t.windows.Requests.Ped->Navigator().click(widgets::NavigatorButton::Post);
       ASSERT_EQ(t.dm->ped->state(), DataSetState::Browse) << t.shown().back();
       EXPECT_EQ(readFile(t.file("z1520.12")), "dedos de 1520");
       EXPECT_FALSE(fs::exists(t.file("z1521.12"))) << "one person's prints on another's request";
     }},
    {"EnvioPop3", false,
     [](OfficeBusyTest& t) {
       t.interruptAtFirstWait();
       t.windows.Requests.Ped->Enviar();
       expectOfficial(t, [](store::DataSet& ped) { EXPECT_EQ(ped["C_EST"].asString(), "E"); });
       ASSERT_EQ(t.sim->received().size(), 1u);
       EXPECT_EQ(t.sim->received()[0]["subject"].toString(), "PEDIDO OFICIAL");
     }},
    // Request 1520 in state "I" is mailed while the desktop client's mailbox holds the answer.
    {"EnvioClienteDeCorreo", true,
     [](OfficeBusyTest& t) {
       store::DataSet& ped = *t.dm->ped;
       t.dm->SaveByProgram(ped, [&] { ped["C_EST"].setValue("I"); });
       t.interruptAtFirstWait();
       t.windows.Requests.Ped->Enviar();
       expectOfficial(t, [](store::DataSet& ped) { EXPECT_EQ(ped["C_EST"].asString(), "E") << "mailed, so sent"; });
     }},
    {"VistaPreviaDelOficio", false,
     [](OfficeBusyTest& t) {
       QTimer::singleShot(0, [&t] {
         t.interrupt();
         if (auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) preview->reject();
       });
       t.windows.Requests.Ped->Oficio();
       EXPECT_EQ((*t.dm->ped)["C_PED"].asInteger(), 1520);
     }},
    {"ConfirmacionBiometricaYEnvio", false,
     [](OfficeBusyTest& t) {
       t.dm->SetAmb("LiveScan", "Plano");
       t.dm->LiveScanEnabled = true;
       t.dm->DocRequired = false;
       t.interruptInWindow([](QDialog& opened) {
         auto& verification = dynamic_cast<imaging::TFBioVerif&>(opened);
         verification.edAppID().setText("mperez");
         verification.VerifID = 5;
         verification.accept();
       });
       t.button(*t.windows.Requests.PedP, "&Enviar").click();
       ASSERT_TRUE(t.dm->pedp->findKey({1}));
       EXPECT_EQ((*t.dm->pedp)["VERIF_ID"].asInteger(), 5);
       EXPECT_EQ((*t.dm->pedp)["C_LOGIN"].asString(), "mperez");
       EXPECT_EQ((*t.dm->pedp)["C_EST"].asString(), "E");
     }},
    {"FechaDePagoDeLaBoleta", false,
     [](OfficeBusyTest& t) {
       t.sim->useDemoSlips();
       store::DataSet& pedp = *t.dm->pedp;
       t.windows.Requests.PedP->Navigator().click(widgets::NavigatorButton::Edit);
       t.interruptAtFirstWait();
       EXPECT_TRUE(t.windows.Requests.PedP->procesar_boleta("B2000012345"));
       EXPECT_EQ(pedp["F_PAGO"].asDate(), QDate::currentDate().addDays(-3)) << "the slip's payment date";
       EXPECT_EQ(t.receptions, 0) << "not while the request is being edited";
       t.windows.Requests.PedP->Navigator().click(widgets::NavigatorButton::Cancel);
     }},
};

INSTANTIATE_TEST_SUITE_P(Operations, EveryOperation, ::testing::ValuesIn(kOperations),
                         [](const auto& info) { return std::string(info.param.name); });

// What a request found again by its key does when the reception moved the cursor, and when the
// request is gone meanwhile.
TEST_F(OfficeBusyTest, AHeldRequestIsFoundAgainByItsKeyOrRefused) {
  startOffice();
  store::DataSet& ped = *dm->ped;
  store::HeldRequest held(*dm, ped);
  ASSERT_TRUE(ped.findKey({1521}));
  ASSERT_TRUE(held.regain());
  EXPECT_EQ(ped["C_PED"].asInteger(), 1520);

  ASSERT_TRUE(ped.findKey({1520}));
  ped.remove();
  shown().clear();
  EXPECT_FALSE(held.regain());
  EXPECT_EQ(shown(), std::vector<std::string>{"ORQ - Regional: El pedido 1520 ya no se encuentra en la tabla.\rNo se "
                                              "guardó el resultado de la operación."});
}

}  // namespace
}  // namespace orq::shell::test
