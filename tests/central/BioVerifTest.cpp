// The biometric verification window against the central office simulator's VerificarHuella:
// prints pressed on libfprint's virtual reader (sent only while the window is active, flipped
// as configured), the service's answers and failures (the window closes only on a verified
// identifier; every failure ends in bounded time and leaves the window usable), the capture
// program's print, the simulator's own comparison of prints, and the personal request's send
// through the confirmation the program wires.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <fstream>

#include "exchange/web/CentralServices.h"
#include "imaging/fingers/BitmapUtil.h"
#include "imaging/fingers/VerificationPrint.h"
#include "imaging/livescan/FingerScan.h"
#include "imaging/windows/UBioVerif.h"
#include "imaging/wsq/Codec.h"
#include "requests/RequestRules.h"
#include "requests/windows/Upedp.h"
#include "shell/ProgramWindows.h"
#include "shell/Session.h"
#include "shell/UMenuReg.h"
#include "widgets/Modal.h"
#include "widgets/UListado.h"
#include "tests/exchange/CentralSim.h"
#include "tests/imaging/FingerFixtures.h"
#include "tests/imaging/checks/TiffFiles.h"
#include "tests/support/Installation.h"
#include "tests/support/Screenshot.h"
#include "tests/support/VirtualReader.h"

namespace orq::imaging {
namespace {

namespace fs = std::filesystem;
using fingerpress::FingerImage;

FingerImage referencePrint() {
  return {test::ReferenceFinger::kSide, test::ReferenceFinger::kSide, test::referenceFinger().original};
}

FingerImage flippedVertically(const FingerImage& print) {
  FingerImage flipped = print;
  for (int row = 0; row < print.height; ++row)
    std::copy_n(print.pixels.begin() + row * print.width, print.width,
                flipped.pixels.begin() + (print.height - 1 - row) * print.width);
  return flipped;
}

QImage bitmapOf(const FingerImage& print) {
  QImage image(print.width, print.height, QImage::Format_Indexed8);
  for (int level = 0; level < 256; ++level) image.setColor(level, qRgb(level, level, level));
  for (int row = 0; row < print.height; ++row)
    std::copy_n(print.pixels.begin() + row * print.width, print.width, image.scanLine(row));
  return image;
}

// Mean difference of grey levels; WSQ at 0.75 keeps a print within a few levels of itself.
double meanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return 255;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
  return sum / double(a.size());
}

class BioVerifTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(install.folder.path().string())));
    dm = std::make_unique<store::Tdm>(install.folder.path(), install.prompter);
    ASSERT_TRUE(dm->dmCreate());
    sim.configureWeb(*dm, {}, 2);
    reader = std::make_unique<FingerScanRun>();
    window = std::make_unique<TFBioVerif>(*dm);
    install.prompter.shown.clear();
  }
  void TearDown() override {
    window.reset();
    reader.reset();
    dm.reset();
    QDir::setCurrent(previous_);
  }

  // Enrols `print` as `appId`'s at the simulator, with the identifier `id`.
  void enrol(const QString& appId, int id, const FingerImage& print) {
    const fs::path file = install.folder / (appId.toStdString() + "-enrolada.bmp");
    ASSERT_TRUE(writeGreyBmp(print.pixels.data(), print.width, print.height, file));
    sim.setWebData({{"bio", QJsonObject{{appId, QJsonObject{{"id", id}, {"print", QString::fromStdString(file.string())}}}}}});
  }
  static void activate(QWidget& w) {
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  }
  std::vector<QJsonObject> verifications() const {
    std::vector<QJsonObject> calls;
    for (const QJsonObject& call : sim.webRequests())
      if (call["soapaction"].toString().contains("VerificarHuella")) calls.push_back(call);
    return calls;
  }
  // The print a verification request carried, decoded.
  static std::vector<uint8_t> sentPrint(const QJsonObject& call) {
    QString body = call["body"].toString();
    const qsizetype start = body.indexOf("<WSQBase64>") + 11, end = body.indexOf("</WSQBase64>");
    const QByteArray wsq = QByteArray::fromBase64(body.mid(start, end - start).remove("&#13;").toLatin1());
    return wsq::decode(std::span(reinterpret_cast<const uint8_t*>(wsq.constData()), size_t(wsq.size()))).pixels;
  }
  std::vector<std::string>& shown() { return install.prompter.shown; }

  test::Installation install;
  test::CentralSim sim;
  std::unique_ptr<store::Tdm> dm;
  std::unique_ptr<FingerScanRun> reader;
  std::unique_ptr<TFBioVerif> window;

 private:
  QString previous_;
};

TEST_F(BioVerifTest, PrintOnTheReaderIsVerifiedFlippedOnlyWhileTheWindowIsActive) {
  dm->SetAmb("flip_ver", "S");
  dm->SetAmb("flip_hor", "N");
  const FingerImage print = referencePrint();
  enrol("mperez", 5, flippedVertically(print));
  window->edAppID().setText("mperez");

  // Before it is shown, and with another window active, the reader does not even capture
  // (it would only heat up): its image goes nowhere.
  EXPECT_EQ(window->Estado(), "Escriba su usuario y apoye el dedo en el lector");
  QWidget other;
  window->show();
  activate(other);
  EXPECT_FALSE(TFingerScan::CapturaHabilitada());
  ASSERT_TRUE(test::spinUntil([] { return TFingerScan::instance()->LectoresCapturando() == 0; }));
  EXPECT_TRUE(verifications().empty());
  EXPECT_TRUE(window->Imagen().isNull());

  activate(*window);
  EXPECT_TRUE(TFingerScan::CapturaHabilitada());
  ASSERT_TRUE(test::spinUntil([] { return TFingerScan::instance()->LectoresCapturando() == 1; }));
  ASSERT_EQ(test::pressFinger(print), QString());
  ASSERT_TRUE(test::spinUntil([&] { return window->result() == QDialog::Accepted; }, 20000)) << window->Estado().toStdString();
  EXPECT_EQ(window->VerifID, 5);
  EXPECT_TRUE(window->Estado().startsWith("Resultado: 5 (Identidad verificada) - Tiempo: ")) << window->Estado().toStdString();
  EXPECT_TRUE(window->Estado().endsWith(" ms."));
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(TFingerScan::CapturaHabilitada()) << "a closed window keeps no hold of the reader";
  EXPECT_TRUE(shown().empty());

  const std::vector<QJsonObject> calls = verifications();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0]["path"].toString(), "/BioORQ/BioORQ.asmx");
  EXPECT_TRUE(calls[0]["body"].toString().contains("<AppId>mperez</AppId>"));
  const FingerImage flipped = flippedVertically(print);
  EXPECT_LT(meanDifference(sentPrint(calls[0]), flipped.pixels), 12);
  EXPECT_GT(meanDifference(sentPrint(calls[0]), print.pixels), 30) << "sent unflipped";
  EXPECT_EQ(greyPixels(window->Imagen()), flipped.pixels);
  window->setResult(0);
  window->show();
  test::saveScreenshot(*window, "verificacion-biometrica.png");
}

TEST_F(BioVerifTest, OnlyAVerifiedIdentifierClosesTheWindowAndEveryFailureEndsInBoundedTime) {
  const QString print = HuellaParaVerificar(bitmapOf(referencePrint()));
  ASSERT_TRUE(print.endsWith("\r\n"));
  const QString failure = "Error: No se pudo verificar la identidad:\r";
  const struct {
    const char* what;
    QString user;
    QJsonValue enrolled;      // the simulator's "bio" value for the user
    const char* failMode;     // the simulator's failure, or nothing
    QString payload;          // empty: the print
    int verifId;              // expected VerifID (closes when above 0)
    const char* message;      // how what the clerk is shown goes on after `failure`; null: nothing shown
  } cases[] = {
      {"verified", "mperez", 5, nullptr, {}, 5, nullptr},
      {"refused", "mperez", 0, nullptr, {}, 0, nullptr},
      {"negative", "mperez", -1, nullptr, {}, -1, nullptr},
      {"low 32 bits", "mperez", 4294967301.0, nullptr, {}, 5, nullptr},
      {"unknown user", "jlopez", QJsonValue(), nullptr, {}, 0, nullptr},
      {"empty user box", "", 7, nullptr, {}, 7, nullptr},
      {"SOAP fault", "mperez", 5, "fault", {}, 0, "Error del servicio (soap:Server): Servicio no disponible temporalmente"},
      {"damaged print", "mperez", 5, nullptr, "QUJDRA==\r\n", 0, "Error del servicio (soap:Client): Huella invalida"},
      {"dropped connection", "mperez", 5, "drop", {}, 0, ""},
      {"silent server", "mperez", 5, "slow", {}, 0, "El servidor no respondió en 2 segundos"},
  };
  for (const auto& c : cases) {
    sim.setWebData({{"bio", QJsonObject{{c.user, c.enrolled}}}});
    const QString mode = c.failMode ? c.failMode : "off";
    sim.webFail(mode, mode == "slow" ? QStringList{"--seconds", "10"} : QStringList{});
    window->setResult(0);  // VerifID stays as the case before left it: a failure must not keep it
    window->show();
    window->edAppID().setText(c.user);
    shown().clear();
    QElapsedTimer clock;
    clock.start();
    window->Verificar(c.payload.isEmpty() ? print : c.payload);
    EXPECT_LT(clock.elapsed(), 8000) << c.what;
    EXPECT_EQ(window->VerifID, c.verifId) << c.what;
    EXPECT_EQ(window->isVisible(), c.verifId <= 0) << c.what;
    EXPECT_EQ(window->result(), c.verifId > 0 ? QDialog::Accepted : 0) << c.what;
    if (c.message) {
      ASSERT_EQ(shown().size(), 1u) << c.what;
      EXPECT_TRUE(QString::fromStdString(shown()[0]).startsWith(failure + c.message)) << c.what << ": " << shown()[0];
    } else {
      EXPECT_TRUE(shown().empty()) << c.what << ": " << (shown().empty() ? "" : shown()[0]);
      EXPECT_EQ(window->Estado().section(" - ", 0, 0),
                QString("Resultado: %1 (%2)").arg(c.verifId).arg(c.verifId > 0 ? "Identidad verificada" : "Identidad no verificada"))
          << c.what;
    }
    EXPECT_TRUE(window->CapturarButton().isEnabled()) << c.what;
  }
  const std::vector<QJsonObject> calls = verifications();
  EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const QJsonObject& call) {
    return call["body"].toString().contains("<AppId></AppId>") || call["body"].toString().contains("<AppId/>");
  })) << "an empty user box is sent as an empty AppId";
  // After all of that the window verifies again.
  sim.webFail("off");
  sim.setWebData({{"bio", QJsonObject{{"mperez", 5}}}});
  window->show();
  window->edAppID().setText("mperez");
  window->Verificar(print);
  EXPECT_EQ(window->result(), QDialog::Accepted);
}

// The simulator compares prints, not users: only the enrolled print earns the identifier.
TEST_F(BioVerifTest, SimulatorAnswersTheEnrolledIdentifierOnlyForTheEnrolledPrint) {
  const FingerImage print = referencePrint();
  enrol("mperez", 5, print);
  const FingerImage other = fingerpress::syntheticFinger(4);
  FingerImage smaller{400, 400, std::vector<uint8_t>(print.pixels.begin(), print.pixels.begin() + 400 * 400)};
  const struct {
    const char* what;
    FingerImage sent;
    qint64 answer;
  } cases[] = {
      {"the enrolled print", print, 5},
      {"the same print flipped", flippedVertically(print), 0},
      {"another finger", other, 0},
      {"another size", smaller, 0},
  };
  const exchange::web::BioORQ service(exchange::web::WebSite::Read(*dm));
  for (const auto& c : cases)
    EXPECT_EQ(service.VerificarHuella("mperez", HuellaParaVerificar(bitmapOf(c.sent))), c.answer) << c.what;
}

// The single-finger capture program leaves huella.bmp in the live-scan folder; Enter in the
// user box runs it too, once.
TEST_F(BioVerifTest, CaptureProgramsPrintIsSentAsItIsAndAStalePrintNeverIs) {
  const fs::path liveScan = install.folder / "LiveScanIB";
  fs::create_directories(liveScan);
  std::ofstream(install.folder / "LiveScan.INI") << "[Config]\r\nPathLiveScan=LiveScanIB\\\r\nLiveScanIni=Lector.INI\r\n";
  const auto define = [&](const char* script, const std::string& body) {
    std::ofstream(liveScan / "Lector.INI") << "[Config]\r\nTitulo=Lector de prueba\r\nExeCaptura=" << script << "\r\n";
    std::ofstream(liveScan / script) << "#!/bin/sh\n" << body;
    fs::permissions(liveScan / script, fs::perms::owner_all);
  };
  dm->SetAmb("flip_ver", "S");  // a captured print is sent as the program left it
  const FingerImage print = referencePrint();
  ASSERT_TRUE(writeGreyBmp(print.pixels.data(), print.width, print.height, install.folder / "dedo.bmp"));
  enrol("mperez", 9, print);
  define("uno.sh", "echo \"$1\" > argumento.txt\ncp ../dedo.bmp huella.bmp\n");
  window->show();
  window->edAppID().setText("mperez");
  QTest::keyClick(&window->edAppID(), Qt::Key_Return);
  EXPECT_EQ(window->VerifID, 9) << window->Estado().toStdString();
  EXPECT_EQ(window->result(), QDialog::Accepted);
  EXPECT_EQ(test::readFile(liveScan / "argumento.txt"), "mperez\n");
  ASSERT_EQ(verifications().size(), 1u) << "Enter captured once";

  // A program that leaves no print: the one of the capture before is not sent again.
  define("nada.sh", "exit 0\n");
  window->setResult(0);
  window->show();
  window->CapturarButton().click();
  EXPECT_EQ(verifications().size(), 1u);
  EXPECT_TRUE(shown().empty());
  EXPECT_FALSE(fs::exists(liveScan / "huella.bmp"));
}

// A personal request under live scan, sent from its window as the program wires it: the
// operator confirms with a print on the reader, or nothing leaves.
TEST_F(BioVerifTest, PersonalRequestLeavesOnlyWithTheOperatorsVerifiedPrint) {
  dm->LiveScanEnabled = true;
  sim.configure(*dm);
  install.plant("Pedp.DBF", {{"C_PED", 31.0}, {"C_REG", 112.0}, {"C_SEXO", std::string("F")},
                             {"C_TDOC", std::string("DI")}, {"C_NAC", 1.0}, {"C_EST", std::string("I")},
                             {"X_APE1", std::string("LUNARDI")}, {"X_NOM1", std::string("BRISA")},
                             {"N_DOC", 30111222.0}, {"F_NAC", dbf::Date{1990, 5, 17}}, {"F_PED", dbf::Date{2026, 3, 3}},
                             {"F_PAGO", dbf::Date{2026, 3, 1}}, {"C_PRIOR", 1.0}, {"C_TRAM", std::string("1")}});
  test::writeTiff(install.folder / "hp31.112", {test::cardPage()});
  test::writeTiff(install.folder / "dp31.112", {test::a4GreyPage()});
  const FingerImage print = referencePrint();
  enrol("mperez", 5, print);

  requests::RequestRules rules(*dm);
  shell::UserSession session;
  shell::TFMenu menu(install.prompter, session);
  widgets::TFListado listado;
  shell::ProgramWindows windows;
  // Emptied in the set's own order (the mail windows before the mail module), however the test ends.
  const struct EmptiedInOrder {
    shell::ProgramWindows& set;
    ~EmptiedInOrder() { set = {}; }
  } emptied{windows};
  windows.Listado = &listado;
  windows.Rules = &rules;
  shell::CreateWindows(windows, *dm, menu);
  dm->pedp->refresh();
  ASSERT_TRUE(dm->pedp->findKey({31}));
  windows.BioVerif->edAppID().setText("mperez");
  windows.BioVerif->VerifID = 5;  // an earlier verification, at start-up, must not count
  QPushButton* send = nullptr;
  for (QPushButton* button : windows.Requests.PedP->findChildren<QPushButton*>())
    if (button->text() == "&Enviar") send = button;
  ASSERT_NE(send, nullptr);

  bool verify = false;
  int asked = 0;
  widgets::Modal::runner() = [&](QDialog& shownWindow) {
    auto& confirmation = dynamic_cast<TFBioVerif&>(shownWindow);
    ++asked;
    EXPECT_EQ(confirmation.windowTitle(), "Confirmación biométrica");
    EXPECT_TRUE(confirmation.Imagen().isNull());
    if (!verify) return int(QDialog::Rejected);  // closed at once
    activate(confirmation);
    EXPECT_EQ(test::pressFinger(print), QString());
    EXPECT_TRUE(test::spinUntil([&] { return confirmation.result() == QDialog::Accepted; }));
    return confirmation.result();
  };
  install.prompter.shown.clear();
  send->click();
  EXPECT_EQ(shown(), std::vector<std::string>{"ORQ - Regional: Lo sentimos, no se puede enviar el pedido sin la "
                                              "confirmación biométrica"});
  EXPECT_TRUE(sim.received().empty());

  verify = true;
  shown().clear();
  send->click();
  widgets::Modal::runner() = nullptr;
  EXPECT_EQ(asked, 2);
  ASSERT_EQ(sim.received().size(), 1u) << (shown().empty() ? "" : shown().back());
  const QJsonArray lines = sim.received()[0]["ped_dat"].toObject()["lines"].toArray();
  EXPECT_TRUE(lines.contains(QJsonArray{"verif_id", "5"}));
  EXPECT_TRUE(lines.contains(QJsonArray{"c_login", "mperez"}));

  // The record as another dBase reader sees it.
  QProcess dump;
  dump.start(ORQDB_PATH, {"dump", QString::fromStdString((install.folder / "Pedp.DBF").string())});
  ASSERT_TRUE(dump.waitForFinished(60000));
  const QStringList rows = QString::fromUtf8(dump.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  ASSERT_GE(rows.size(), 2);
  const QStringList header = rows[0].split(',');
  const QStringList record = rows.filter(QRegularExpression("^31,")).value(0).split(',');
  ASSERT_EQ(record.size(), header.size()) << rows.join('\n').toStdString();
  ASSERT_TRUE(header.contains("VERIF_ID") && header.contains("C_LOGIN")) << rows[0].toStdString();
  EXPECT_EQ(record[header.indexOf("VERIF_ID")].trimmed(), "5");
  EXPECT_EQ(record[header.indexOf("C_LOGIN")].trimmed(), "mperez");
}

}  // namespace
}  // namespace orq::imaging
