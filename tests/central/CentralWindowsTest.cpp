// The windows over the central office's services, with the simulator behind them: the
// internet-application retrieval, the request-versus-slip comparison, the central-status
// window's kept listing, the monthly report's address, and the personal request window's
// security-code regeneration and rejection reason.
#include <QTest>

#include "base/WorkFolder.h"
#include "central/windows/UCompPedBol.h"
#include "central/windows/UEstCent.h"
#include "central/windows/UInfMensual.h"
#include "central/windows/USelInternet.h"
#include "exchange/web/CentralServices.h"
#include "requests/WorkingFiles.h"
#include "requests/windows/Upedp.h"
#include "tests/central/CentralFixture.h"
#include "tests/support/Screenshot.h"
#include "widgets/Modal.h"

namespace orq::central {
namespace {

class CentralWindowsTest : public CentralFixture {
 protected:
  void SetUp() override {
    CentralFixture::SetUp();
    widgets::Modal::runner() = [this](QDialog& window) {
      opened << window.windowTitle();
      window.show();
      if (clerk) clerk(window);
      if (window.isVisible()) window.reject();
      return window.result();
    };
  }
  void TearDown() override {
    widgets::Modal::runner() = {};
    CentralFixture::TearDown();
  }
  int personalRequests() {
    dm.pedp->refresh();
    return dm.pedp->recordCount();
  }

  QStringList opened;
  std::function<void(QDialog&)> clerk;
};

TEST_F(CentralWindowsTest, TheRetrievalChecksItsFieldsAndInsertsNothingOnAFailure) {
  startCentral();
  int requestShown = 0;
  TFSelInternet window(dm, *slips, [&] { ++requestShown; });
  window.show();
  const int before = personalRequests();
  sim->setWebData({{"raw_procedures", QJsonObject{{"14", "c_pedido=14"}}}});
  const struct {
    const char *slip, *document, *failMode, *failPath;
    std::string message;
  } cases[] = {
      {"  ", "30111222", "", "", "ORQ - Regional: Debe indicar el código de boleta "},
      {"B200001234", "30111222", "", "", "ORQ - Regional: El código de boleta debe contener 11 caracteres"},
      {"B2000012345", "treinta", "", "", "ORQ - Regional: Debe indicar el número de documento (Debe ser del tipo numérico)"},
      {"B2000012345", "30111222", "500", "boletasvc", "ORQ - Regional: ERROR al intentar obtener el código del trámite."},
      {"B2000012345", "30111222", "fault", "tramper", "ORQ - Regional: ERROR al intentar obtener los datos del trámite."},
      {"B2000012345", "1", "", "", "ORQ - Regional: No se pudo recuperar ningún código de trámite con los datos indicados"},
      {"B6000054321", "27444555", "", "", "ORQ - Regional: No se pudo recuperar ningún trámite con los datos indicados"},
  };
  for (const auto& c : cases) {
    sim->webFail(*c.failMode ? c.failMode : "off", {"--path", c.failPath});
    window.Boleta().setText(c.slip);
    window.Documento().setText(c.document);
    shown().clear();
    window.Consultar();
    EXPECT_EQ(shown(), std::vector<std::string>{c.message}) << c.slip << " " << c.document;
    EXPECT_EQ(personalRequests(), before);
    EXPECT_EQ(dm.pedp->state(), store::DataSetState::Browse);
    EXPECT_TRUE(window.isVisible());
  }
  EXPECT_EQ(requestShown, 0);
}

TEST_F(CentralWindowsTest, TheRetrievalCreatesTheRequestFromTheApplication) {
  startCentral();
  int requestShown = 0;
  TFSelInternet window(dm, *slips, [&] { ++requestShown; });
  window.show();
  const int before = personalRequests();
  for (const char* exportCode : {"1", "9"}) {
    sim->setWebData({{"procedures", QJsonObject{{"12", QJsonObject{{"c_tdoc", exportCode},
                                                                   {"c_sexo", "M"},
                                                                   {"x_ape1", "PEREZ GOMEZ"},
                                                                   {"x_nom1", "JULIAN"},
                                                                   {"n_doc", "30111222"},
                                                                   {"f_nac", "14/03/1979 00:00:00"},
                                                                   {"x_ape1m", "GOMEZ"},
                                                                   {"x_direc_solic", "CALLE DE LOS ALAMOS 123"},
                                                                   {"c_codpos_solic", "5500"}}}}}});
    window.show();
    QTest::keyClicks(&window.Boleta(), "b2000012345");
    window.Documento().setText(" 30111222 ");
    test::saveScreenshot(window, "solicitud-internet.png");
    shown().clear();
    window.Consultar();
    EXPECT_TRUE(shown().empty()) << shown()[0];
    EXPECT_FALSE(window.isVisible());
    store::DataSet& pedp = *dm.pedp;
    EXPECT_EQ(pedp.state(), store::DataSetState::Browse);
    EXPECT_GT(pedp["C_PED"].asInteger(), 0);
    EXPECT_EQ(pedp["C_TDOC"].asString(), exportCode == std::string("1") ? "DI" : "") << exportCode;
    EXPECT_EQ(pedp["X_APE1"].asString(), "PEREZ GOMEZ");
    EXPECT_EQ(pedp["X_APEMADR1"].asString(), "GOMEZ");
    EXPECT_EQ(pedp["F_NAC"].asDate(), QDate(1979, 3, 14));
    EXPECT_EQ(pedp["X_DOM_S"].asString(), "CALLE DE LOS ALAMOS 123");
    EXPECT_EQ(pedp["C_CODPOS_S"].asInteger(), 5500);
    EXPECT_EQ(pedp["C_PAGO"].asString(), "B2000012345");
    EXPECT_EQ(pedp["C_TRAM"].asString(), "2");
    EXPECT_EQ(pedp["F_PAGO"].asDate(), QDate(2008, 11, 25));
    EXPECT_EQ(pedp["C_EST"].asString(), "I");
  }
  EXPECT_EQ(personalRequests(), before + 2);
  EXPECT_EQ(requestShown, 2);
}

TEST_F(CentralWindowsTest, TheComparisonColoursEachPairAndAsksBeforeGoingOn) {
  plantPersonal(54, {{"X_APE1", std::string("PEREZ")}, {"X_NOM1", std::string("JULIAN")}, {"X_NOM2", std::string("ANDRES")},
                     {"N_DOC", 30111222.0}, {"F_NAC", dbf::Date{1979, 3, 14}}});
  startCentral();
  showPersonal(54);
  ASSERT_EQ(slips->obtener_datos_boleta("B2000012345", 30111222).result, 1);
  TFCompPedBol window(dm);
  const QString maroon = "color: rgb(128, 0, 0)", navy = "color: rgb(0, 0, 128)";
  for (const auto& [answer, accepted] : {std::pair{PromptAnswer::No, false}, std::pair{PromptAnswer::Yes, true}}) {
    clerk = [&](QDialog& shownWindow) {
      test::saveScreenshot(shownWindow, "comparativo-boleta.png");
      install.prompter.answers = {answer};
      window.Continuar().click();
    };
    shown().clear();
    EXPECT_EQ(window.Comparar(), accepted);
    EXPECT_EQ(shown(), std::vector<std::string>{"Confirmar: Aún hay datos que difieren de la boleta\rEstá seguro que "
                                                "desea continuar?"});
  }
  EXPECT_EQ(opened, QStringList({"Comparativo de Pedido - Boleta", "Comparativo de Pedido - Boleta"}));
  std::map<QString, const TFCompPedBol::Row*> rows;
  for (const auto& row : window.Rows()) rows[row.caption] = &row;
  EXPECT_EQ(rows["Apellidos:"]->request->text(), "PEREZ ");
  EXPECT_EQ(rows["Apellidos:"]->slip->text(), "PEREZ GOMEZ ");
  EXPECT_EQ(rows["Apellidos:"]->request->styleSheet(), navy);
  EXPECT_EQ(rows["Nombres:"]->slip->text(), "JULIAN ANDRES ");
  EXPECT_EQ(rows["Nombres:"]->request->styleSheet(), maroon);
  EXPECT_EQ(rows["Fecha de Nacimiento:"]->slip->styleSheet(), maroon);
  EXPECT_EQ(rows["Número:"]->request->styleSheet(), maroon);
  EXPECT_TRUE(rows["Prefijo:"]->request->styleSheet().isEmpty());
}

TEST_F(CentralWindowsTest, TheCentralStatusWindowKeepsItsListingBetweenRuns) {
  startCentral();
  sim->setWebData({{"official_states", QJsonArray{"1520;T|815"}}});
  {
    TFEstCent window(dm, [this] { return transport.get(); });
    EXPECT_EQ(window.StatusText(), "Listo");
    window.Button("Estado vía &Web")->click();
    EXPECT_TRUE(window.memEst().toPlainText().contains("1520"));
    EXPECT_EQ(window.StatusText(), "Listo");
    window.show();
    test::saveScreenshot(window, "estado-central.png");
    window.Button("&Cerrar")->click();
  }
  TFEstCent again(dm, {});
  EXPECT_TRUE(again.memEst().toPlainText().contains(Columns({"1520", "EN TRAMITE", "U815"}, {10, 30, 10})));
}

// The central office is asked for a new code only for a request that will save here; when the
// save still fails after the central office changed it, the clerk is told, the request stays
// in edit with the new code, and no receipt is printed with a code this office did not store.
TEST_F(CentralWindowsTest, RegenerarAsksTheCentralOfficeOnlyForARequestThatWillSave) {
  plantPersonal(54, {{"C_SEGUR", std::string("QWERTY1234")}});
  startCentral();
  requests::RequestWindows windows;
  requests::TFPedP window(dm, *rules, windows);
  window.ActualizarCodSegur = [this](int number, int office, const QString& current, const QString& next) {
    return exchange::web::ActualizaSegurSoap(slips->site()).ActualizarCodSegur(number, office, current, next);
  };
  showPersonal(54);
  sim->setWebData({{"segur_result", 1}});
  const auto codeChanges = [&] {
    const auto requests = sim->webRequests();
    return std::count_if(requests.begin(), requests.end(),
                         [](const QJsonObject& r) { return r["body"].toString().contains("<c_segur_nuevo>"); });
  };

  // A domiciliary office's save refuses a request without its home-payment code.
  dm.DomicEnabled = true;
  install.prompter.answers = {PromptAnswer::Yes};
  shown().clear();
  window.Regenerar();
  EXPECT_EQ(codeChanges(), 0);
  EXPECT_EQ(shown().back(), "ORQ - Regional: ERROR: En los pedidos domiciliarios que no sean exentos, se debe cargar "
                            "el código del pago domiciliario");
  EXPECT_EQ(dm.pedp->state(), store::DataSetState::Browse);
  EXPECT_EQ(field(*dm.pedp, 54, "C_SEGUR").toString(), "QWERTY1234");
  dm.DomicEnabled = false;

  // The live-scan prints of the edit cannot be stored: the save fails after the code changed.
  dm.pedp->edit();
  test::writeFile(workFolder(install.folder.path(), requests::kPersonalWorkArea) / "edit.zip", "huellas");
  std::filesystem::create_directory(file("zp54.112"));
  install.prompter.answers = {PromptAnswer::Yes};
  shown().clear();
  window.Regenerar();
  EXPECT_EQ(codeChanges(), 1);
  EXPECT_EQ(dm.pedp->state(), store::DataSetState::Edit);
  const QString fresh = (*dm.pedp)["C_SEGUR"].asString();
  EXPECT_NE(fresh, "QWERTY1234");
  EXPECT_TRUE(sim->webRequests().back()["body"].toString().contains("<c_segur_nuevo>" + fresh + "</c_segur_nuevo>"));
  ASSERT_EQ(shown().size(), 3u);
  EXPECT_TRUE(shown()[1].starts_with("ORQ - Regional: No se pudo guardar el archivo edit.zip en zp54.112")) << shown()[1];
  EXPECT_EQ(shown()[2], "ORQ - Regional: El código de seguridad ya se cambió en ORQ Central, pero el pedido no se "
                        "pudo grabar.\rEl pedido queda en edición con el código nuevo: grábelo con el navegador y "
                        "luego imprima el comprobante.");
  dm.pedp->cancel();
}

TEST_F(CentralWindowsTest, RegenerarChangesTheCodeOnlyWhenTheCentralOfficeDid) {
  plantPersonal(54, {{"C_SEGUR", std::string("QWERTY1234")}});
  startCentral();
  requests::RequestWindows windows;
  requests::TFPedP window(dm, *rules, windows);
  window.ActualizarCodSegur = [this](int number, int office, const QString& current, const QString& next) {
    return exchange::web::ActualizaSegurSoap(slips->site()).ActualizarCodSegur(number, office, current, next);
  };
  windows.Central.motivoRechazo = [this](bool personal, int number, int office) {
    EXPECT_TRUE(personal);
    return exchange::web::ORQService(slips->site()).ObtenerMotivoRechazoPrivado(number, office);
  };
  showPersonal(54);
  const auto code = [&] { return field(*dm.pedp, 54, "C_SEGUR").toString(); };

  sim->setWebData({{"segur_result", 0}});
  install.prompter.answers = {PromptAnswer::Yes};
  shown().clear();
  window.Regenerar();
  EXPECT_EQ(code(), "QWERTY1234");
  EXPECT_EQ(shown().back(), "ORQ - Regional: Lo siento, no se ha podido cambiar el código de seguridad en ORQ Central");

  sim->webFail("drop");
  install.prompter.answers = {PromptAnswer::Yes};
  window.Regenerar();
  EXPECT_EQ(code(), "QWERTY1234");
  EXPECT_TRUE(shown().back().starts_with("ORQ - Regional: Imposible conectarse con ORQ Central para actualizar"));

  sim->webFail("off");
  sim->setWebData({{"segur_result", 1}});
  install.prompter.answers = {PromptAnswer::Yes, PromptAnswer::No};
  shown().clear();
  window.Regenerar();
  EXPECT_NE(code(), "QWERTY1234");
  EXPECT_EQ(code().size(), 10);
  ASSERT_EQ(shown().size(), 2u);  // the question, then the receipt's print
  EXPECT_TRUE(shown()[1].starts_with("Impresión: "));
  EXPECT_TRUE(sim->webRequests().back()["body"].toString().contains("<c_segur_nuevo>" + code() + "</c_segur_nuevo>"));

  // A rejection without a stored reason asks the central office for it.
  sim->setWebData({{"reasons_personal", QJsonObject{{"54.112", "FOTOCOPIA DE DOCUMENTO ILEGIBLE"}}}});
  dm.pedp->edit();
  (*dm.pedp)["C_EST"].setValue("R");
  dm.PostPermitted = true;
  dm.pedp->post();
  shown().clear();
  window.Contestacion();
  EXPECT_EQ(shown(), std::vector<std::string>{"Motivo del Rechazo: FOTOCOPIA DE DOCUMENTO ILEGIBLE"});
}

class MonthlyReportTest : public ::testing::Test {
 protected:
  void SetUp() override { Clock::set(QDateTime(QDate(2026, 1, 15), QTime(10, 0))); }
  void TearDown() override { Clock::set(std::nullopt); }
  store::DataModuleHooks hooks() {
    store::DataModuleHooks h;
    h.openDocument = [this](const QString& address) { openedAddresses << address; };
    return h;
  }
  test::Installation install;
  store::Tdm dm{install.folder.path(), install.prompter, hooks()};
  QStringList openedAddresses;
};

TEST_F(MonthlyReportTest, ThePreviousMonthIsOfferedAndItsPageOpened) {
  ASSERT_TRUE(dm.dmCreate());
  TFInfMensual window(dm);
  window.show();
  EXPECT_EQ(window.Mes().text(), "12");
  EXPECT_EQ(window.Anio().text(), "2025");
  const struct {
    const char *month, *year;
    std::string message;
  } refused[] = {{"13", "2025", "ORQ - Regional: ERROR: Número de mes incorrecto"},
                 {"x", "2025", "ORQ - Regional: ERROR: Número de mes incorrecto"},
                 {"3", "1999", "ORQ - Regional: ERROR: Número de año incorrecto"},
                 {" 3 ", "2101", "ORQ - Regional: ERROR: Número de año incorrecto"}};
  for (const auto& c : refused) {
    window.Mes().setText(c.month);
    window.Anio().setText(c.year);
    install.prompter.shown.clear();
    window.Aceptar();
    EXPECT_EQ(install.prompter.shown, std::vector<std::string>{c.message});
    EXPECT_TRUE(window.isVisible());
  }
  window.Mes().setText(" 3");
  window.Anio().setText("2026");
  window.Aceptar();
  EXPECT_EQ(openedAddresses,
            QStringList{"http://127.0.0.1:8080/orq/PlanillaInfMensual/Default.aspx?c_regorq=112&month=3&year=2026"});
  EXPECT_FALSE(window.isVisible());

  store::DataSet& urls = *dm.url;
  urls.first();
  urls.edit();
  urls["X_URL"].setValue("   ");
  urls.post();
  window.show();
  install.prompter.shown.clear();
  window.Aceptar();
  EXPECT_EQ(install.prompter.shown, std::vector<std::string>{"ORQ - Regional: ERROR: No se pudo obtener el listado "
                                                             "mensual. Verifique la configuración de la URL"});
  EXPECT_FALSE(window.isVisible()) << "without an address the window closes too";
}

}  // namespace
}  // namespace orq::central
