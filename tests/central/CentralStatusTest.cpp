// The central status against the simulator: the web lists as listings and state moves, the
// fall-back over the url table's addresses, the markers and failures that update nothing,
// the results list, the mail request and the "SETESTADO" answer, the case-management query.
#include "tests/central/CentralFixture.h"

namespace orq::central {
namespace {

const QString kRule(72, '=');

class CentralStatusTest : public CentralFixture {
 protected:
  void SetUp() override {
    CentralFixture::SetUp();
    for (int number : {1520, 1521, 1522}) plantOfficial(number, {{"C_EST", std::string("E")}, {"M_ENVIADO", true}});
    plantOfficial(1523, {{"C_EST", std::string("I")}});
    plantOfficial(1524, {{"C_EST", std::string("C")}, {"M_CONTESTA", true}, {"N_EXPE", 814.0}});
    for (int number : {54, 55}) plantPersonal(number, {{"C_EST", std::string("E")}});
    plantPersonal(56, {{"C_EST", std::string("C")}});
  }
  QString state(store::DataSet& requests, int number) { return field(requests, number, "C_EST").toString(); }
  int fileNumber(store::DataSet& requests, int number) { return field(requests, number, "N_EXPE").toInt(); }
};

TEST_F(CentralStatusTest, TheWebListsAreShownAndMoveTheRequestsTheyMayMove) {
  startCentral();
  sim->setWebData({{"official_states", QJsonArray{"1520;C|815", "1521;T", "1522;X|816", "1523;C|817", "1524;T|818",
                                                  "9999;R|1", "basura", "0;C|1"}},
                   {"personal_states", QJsonArray{"54;R|900"}}});
  status->EstadoViaWeb();
  const QStringList lines = listingLines();
  ASSERT_GE(lines.size(), 10);
  EXPECT_TRUE(lines[0].startsWith("Estado de pedidos oficiales en ORQ Central al 10/03/2026 09:30"));
  EXPECT_EQ(lines[1], kRule);
  EXPECT_EQ(lines[3], Columns({"Pedido", "Estado", "Trámite"}, {10, 30, 10}));
  EXPECT_EQ(lines[4], QString(10, '-') + " " + QString(30, '-') + " " + QString(10, '-'));
  for (const QString& row : {Columns({"1520", "CONTESTADO", "U815"}, {10, 30, 10}),
                             Columns({"1521", "No especificado", ""}, {10, 30, 10}),
                             Columns({"1522", "Desconocido (X)", "U816"}, {10, 30, 10}),
                             Columns({"9999", "RECHAZADO", "U1"}, {10, 30, 10}),
                             Columns({"54", "RECHAZADO", "W900"}, {10, 30, 10})})
    EXPECT_TRUE(listed(row)) << row.toStdString() << "\n" << listing.toStdString();
  EXPECT_FALSE(listing.contains("basura"));
  EXPECT_TRUE(listing.contains("Estado de pedidos personales en ORQ Central al "));
  EXPECT_FALSE(listing.contains("Error"));
  EXPECT_EQ(statusBar.last(), "Listo");
  EXPECT_TRUE(shown().empty());

  EXPECT_EQ(state(*dm.ped, 1520), "C");
  EXPECT_EQ(fileNumber(*dm.ped, 1520), 815);
  EXPECT_EQ(state(*dm.ped, 1521), "E");  // no state code: nothing changes
  EXPECT_EQ(state(*dm.ped, 1522), "E");  // a state the office does not move to
  EXPECT_EQ(state(*dm.ped, 1523), "I");  // a request the office has not sent
  EXPECT_EQ(state(*dm.ped, 1524), "C");  // an answered request never moves back: the journal says so
  EXPECT_EQ(fileNumber(*dm.ped, 1524), 814);
  EXPECT_EQ(journal.lines,
            QStringList{"10/03/2026 09:30:00  Pedido Oficial 1524 ya contestado: no se aplica el estado T que informa ORQ Central"});
  EXPECT_EQ(state(*dm.pedp, 54), "R");
  EXPECT_EQ(fileNumber(*dm.pedp, 54), 900);
  EXPECT_TRUE(dm.ReceptionIdle);
}

TEST_F(CentralStatusTest, AnUnreachableFirstAddressGivesWayToTheSecond) {
  startCentral({"http://127.0.0.1:1/orq/"});
  sim->setWebData({{"official_states", QJsonArray{"1520;C|815"}}});
  status->EstadoViaWeb();
  EXPECT_FALSE(listing.contains("Error")) << listing.toStdString();
  EXPECT_TRUE(listed(Columns({"1520", "CONTESTADO", "U815"}, {10, 30, 10})));
  EXPECT_EQ(state(*dm.ped, 1520), "C");
}

TEST_F(CentralStatusTest, MarkersAndFailuresUpdateNothing) {
  startCentral();
  sim->setWebData({{"official_states", QJsonArray{"1520;C|815"}}, {"personal_states", QJsonArray{"54;C|1"}}});
  const struct {
    const char* mode;
    const char* line;  // in both lists
    const char* lastStatus;
  } cases[] = {
      {"none", "No existe ningún pedido en trámite de esta regional.", "Listo"},
      {"404", "Servicio no disponible.", "Listo"},
      {"500", "Mensaje: No hay respuesta en la dirección especificada:\rEl servidor respondió HTTP 500",
       "Error al obtener el estado de los pedidos personales vía Web..."},
      {"empty", "Mensaje: No hay respuesta en la dirección especificada:\rLa página está vacía",
       "Error al obtener el estado de los pedidos personales vía Web..."},
      {"huge", "Mensaje: No hay respuesta en la dirección especificada:\rLa respuesta del servidor supera el tamaño admitido (8 MB)",
       "Error al obtener el estado de los pedidos personales vía Web..."},
  };
  for (const auto& c : cases) {
    sim->webFail(c.mode);
    status->EstadoViaWeb();
    EXPECT_EQ(listingLines().count(c.line), 2) << c.mode << "\n" << listing.toStdString();
    EXPECT_EQ(statusBar.last(), c.lastStatus) << c.mode;
    EXPECT_EQ(state(*dm.ped, 1520), "E") << c.mode;
    EXPECT_EQ(state(*dm.pedp, 54), "E") << c.mode;
  }
  EXPECT_TRUE(listed("Error al obtener el estado de los pedidos oficiales vía Web: "));
}

// A new installation has no address of the central office's site: the listing says so after
// "Mensaje:" instead of leaving it empty.
TEST_F(CentralStatusTest, WithNoAddressTheListingSaysWhereToGiveOne) {
  startCentral();
  for (dm.url->first(); !dm.url->isEmpty(); dm.url->first()) dm.url->remove();
  status->EstadoViaWeb();
  EXPECT_TRUE(listed("Mensaje: No hay ninguna dirección del sitio web de ORQ Central:\rcárguela en Configuración, "
                     "\"Sitio Web\"")) << listing.toStdString();
  EXPECT_EQ(state(*dm.ped, 1520), "E");
}

TEST_F(CentralStatusTest, TheResultsListSetsStateFileAndKnownResult) {
  startCentral();
  sim->setWebData({{"personal_results", QJsonArray{"54;C|815,S", "55;R|816,Z", "56;R|12345", "57;C|1,C"}}});
  status->CertificadosViaWeb();
  const QList<int> widths{10, 30, 10, 20};
  EXPECT_TRUE(listingLines()[0].startsWith("Resultado de pedidos personales en ORQ Central al "));
  EXPECT_TRUE(listed(Columns({"Pedido", "Estado", "Trámite", "Resultado"}, widths)));
  EXPECT_TRUE(listed(Columns({"54", "CONTESTADO", "W815", "SIN ANTECEDENTES"}, widths))) << listing.toStdString();
  EXPECT_TRUE(listed(Columns({"55", "RECHAZADO", "W816", "Desconocido (Z)"}, widths)));
  EXPECT_TRUE(listed(Columns({"56", "RECHAZADO", "W12345", "No especificado"}, widths)));
  EXPECT_EQ(statusBar.last(), "Listo");
  EXPECT_EQ(state(*dm.pedp, 54), "C");
  EXPECT_EQ(field(*dm.pedp, 54, "C_RES").toString(), "S");
  EXPECT_EQ(fileNumber(*dm.pedp, 54), 815);
  EXPECT_EQ(state(*dm.pedp, 55), "R");
  EXPECT_TRUE(field(*dm.pedp, 55, "C_RES").isNull());  // a result the office does not know stays out
  EXPECT_EQ(state(*dm.pedp, 56), "C");  // an answered request never moves back: the journal says so
  EXPECT_NE(fileNumber(*dm.pedp, 56), 12345);
  EXPECT_EQ(journal.lines.filter("Pedido Personal 56 ya contestado: no se aplica el estado R que informa ORQ Central").size(), 1);
  EXPECT_EQ(journal.lines.size(), 1);
}

// The simulator's status pages follow the answers it mailed: requests answered on its side
// are listed as answered, so the listings agree with the local tables and move nothing back.
TEST_F(CentralStatusTest, TheSimulatorListsWhatItAnsweredAsAnswered) {
  plantOfficial(1530);
  plantPersonal(60, {{"C_EST", std::string("I")}});
  startCentral();
  card("h1530.12");
  card("hp60.112");
  documents("dp60.112");
  showOfficial(1530);
  ASSERT_TRUE(package->enviar_pedido());
  showPersonal(60);
  ASSERT_TRUE(package->enviar_pedido_p());
  sim->answer({"confirm", "1530", "12", "--n-expe", "830"});
  sim->answer({"official", "1530", "12", "--n-expe", "830"});
  sim->answer({"personal", "60", "112", "--n-expe", "930", "--state", "C", "--c-res", "S"});
  reception->ProcesarCorreo();
  ASSERT_EQ(state(*dm.ped, 1530), "C");
  ASSERT_EQ(state(*dm.pedp, 60), "C");
  journal.lines.clear();

  status->EstadoViaWeb();
  EXPECT_TRUE(listed(Columns({"1530", "CONTESTADO", "U830"}, {10, 30, 10}))) << listing.toStdString();
  EXPECT_TRUE(listed(Columns({"60", "CONTESTADO", "W930"}, {10, 30, 10}))) << listing.toStdString();
  status->CertificadosViaWeb();
  EXPECT_TRUE(listed(Columns({"60", "CONTESTADO", "W930", "SIN ANTECEDENTES"}, {10, 30, 10, 20}))) << listing.toStdString();
  EXPECT_EQ(state(*dm.ped, 1530), "C");
  EXPECT_EQ(state(*dm.pedp, 60), "C");
  EXPECT_TRUE(journal.lines.isEmpty()) << journal.lines.join('\n').toStdString();
}

TEST_F(CentralStatusTest, TheMailRequestAndTheSetEstadoAnswerApplyBothLists) {
  startCentral();
  status->EstadoViaMail(*transport);
  EXPECT_EQ(shown(), std::vector<std::string>{"ORQ - Regional: Se ha efectuado la petición de estado exitosamente"});
  EXPECT_FALSE(exists("GetEstado.DAT"));
  const auto received = sim->received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0]["subject"].toString(), "GETESTADO");
  EXPECT_EQ(test::readFile(sim->receivedFile(1, "GetEstado.DAT")), "[DATA]\r\nc_reg=12\r\nc_regp=112\r\n");

  const auto folder = install.folder.path() / "answers";
  std::filesystem::create_directories(folder);
  test::writeFile(folder / "EstOfi.DAT", "1520;C|815\r\n1521;T|816\r\n");
  test::writeFile(folder / "EstPriv.DAT", "54;R|900\r\n");
  sim->drop("SETESTADO", {folder / "EstOfi.DAT", folder / "EstPriv.DAT"});
  reception->RecibirCorreo();
  EXPECT_EQ(state(*dm.ped, 1520), "C");
  EXPECT_EQ(state(*dm.ped, 1521), "T");
  EXPECT_EQ(fileNumber(*dm.ped, 1521), 816);
  EXPECT_EQ(state(*dm.pedp, 54), "R");
  EXPECT_EQ(windowShown, 2);
  EXPECT_TRUE(listing.contains("Estado de pedidos oficiales en ORQ Central al "));
  EXPECT_TRUE(listing.contains("Estado de pedidos personales en ORQ Central al "));
  EXPECT_FALSE(answerExists("EstOfi.DAT"));
  EXPECT_EQ(sim->mailboxCount(), 0);
}

TEST_F(CentralStatusTest, AStateFileBeyondTheBoundIsRefusedWhole) {
  startCentral();
  std::string lines;
  lines.reserve(20'000'000);
  for (int n = 1; n <= 1'000'000; ++n) lines += std::to_string(n) + ";C|" + std::to_string(n) + "\r\n";
  test::writeFile(answerFile("EstOfi.DAT"), lines);
  EXPECT_TRUE(status->procesar_estado([this] { ++windowShown; }));
  EXPECT_TRUE(listing.contains("El archivo EstOfi.DAT supera el tamaño admitido (8 MB)"));
  EXPECT_EQ(state(*dm.ped, 1520), "E");
  EXPECT_FALSE(answerExists("EstOfi.DAT"));
  EXPECT_EQ(windowShown, 1);
}

TEST_F(CentralStatusTest, TheCaseManagementQueryShowsStateAndOffice) {
  startCentral();
  const struct {
    QJsonArray page;
    const char* mode;
    std::string message;
  } cases[] = {
      {{"ESTADO=EN TRAMITE", "OFICINA=MESA DE ENTRADAS"}, "off", "Pelvar: ESTADO=EN TRAMITE\rOFICINA=MESA DE ENTRADAS"},
      {{"OFICINA=ARCHIVO", "ESTADO=FINALIZADO"}, "off", "Pelvar: ESTADO=FINALIZADO\rOFICINA=ARCHIVO"},
      {{"ESTADO=EN TRAMITE"}, "off", "ORQ - Regional: Error: Orq Central no ha informado el estado en Pelvar"},
      {{}, "500",
       "ORQ - Regional: Error en la comunicación con Orq Central.\rMensaje: No hay respuesta en la dirección "
       "especificada:\rEl servidor respondió HTTP 500"},
  };
  for (const auto& c : cases) {
    sim->setWebData({{"pelvar", c.page}});
    sim->webFail(c.mode);
    shown().clear();
    status->EstadoPelvar(1520, 815, 12, "U");
    EXPECT_EQ(shown(), std::vector<std::string>{c.message});
  }
  EXPECT_TRUE(sim->webRequests().back()["path"].toString().endsWith("/orq/EstadoPelvar.asp?tram=U815&pedorq=1520&regorq=12"));
}

}  // namespace
}  // namespace orq::central
