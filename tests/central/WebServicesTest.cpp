// The SOAP client and the services against the simulator's web side: the shape of every
// call, each way a call can fail (with its message, in bounded time), the answer parser on
// hostile answers, and the splitting of the procedure data text.
#include <QElapsedTimer>
#include <QFile>

#include "exchange/web/CentralServices.h"
#include "exchange/web/ProcedureData.h"
#include "tests/central/CentralFixture.h"

namespace orq::central {
namespace {

using exchange::web::WebError;
using exchange::web::WebSite;

class WebServicesTest : public CentralFixture {
 protected:
  WebSite site() { return WebSite::Read(dm); }
};

TEST_F(WebServicesTest, EachServiceIsCalledAtItsPathWithItsActionAndParameters) {
  startCentral();
  sim->setWebData({{"bio", QJsonObject{{"mperez", 77}}},
                   {"reasons_official", QJsonObject{{"1520.12", "FALTA FICHA DACTILAR"}}},
                   {"reasons_personal", QJsonObject{{"54.112", "DOCUMENTO ILEGIBLE"}}}});
  const WebSite s = site();
  EXPECT_EQ(exchange::web::BoletaSoap(s).GetPedidoByBoletaDoc("B2000012345", 30111222), 12);
  EXPECT_EQ(exchange::web::BoletaSoap(s).GetPedidoByBoletaDoc("B2000012345", 1), 0);
  EXPECT_EQ(exchange::web::BoletaSoap(s).GetFechaByBoleta("B2000012345"), "25/11/2008 10:32:15");
  QString errorDesc;
  EXPECT_TRUE(exchange::web::TramPerSoap(s).GetPedidoByTram("I", 12, 30111222, errorDesc).contains("|x_ape1=PEREZ GOMEZ|"));
  EXPECT_EQ(exchange::web::ActualizaSegurSoap(s).ActualizarCodSegur(54, 112, "QWERTY1234", "ZXCVBN5678"), 1);
  EXPECT_EQ(exchange::web::ORQService(s).ObtenerMotivoRechazoOficial(1520, 12), "FALTA FICHA DACTILAR");
  EXPECT_EQ(exchange::web::ORQService(s).ObtenerMotivoRechazoPrivado(54, 112), "DOCUMENTO ILEGIBLE");
  // The verification service decodes what it is sent: a real WSQ print.
  QFile wsq(ORQ_FINGERPRINT_FIXTURES "/finger_500x500_0.75.wsq");
  ASSERT_TRUE(wsq.open(QIODevice::ReadOnly));
  const QString print = QString::fromLatin1(wsq.readAll().toBase64());
  EXPECT_EQ(exchange::web::BioORQ(s).VerificarHuella("mperez", print), 77);

  const std::vector<QJsonObject> calls = sim->webRequests();
  ASSERT_EQ(calls.size(), 8u);
  const QString ns = QString("http://127.0.0.1:%1/").arg(sim->web);
  const struct {
    size_t call;
    const char *path, *operation;
    QString parameters;
  } expected[] = {
      {0, "/boletasvc/service.asmx", "GetPedidoByBoletaDoc", "<c_boleta>B2000012345</c_boleta><n_doc>30111222</n_doc>"},
      {2, "/boletasvc/service.asmx", "GetFechaByBoleta", "<c_boleta>B2000012345</c_boleta>"},
      {3, "/trampersvc/tramper.asmx", "GetPedidoByTram",
       "<c_tped>I</c_tped><c_pedido>12</c_pedido><n_doc>30111222</n_doc><errorDesc></errorDesc>"},
      {4, "/ActualizaSegurSVC/ActualizaSegur.asmx", "ActualizarCodSegur",
       "<c_pedorq>54</c_pedorq><c_regorq>112</c_regorq><c_segur_actual>QWERTY1234</c_segur_actual>"
       "<c_segur_nuevo>ZXCVBN5678</c_segur_nuevo>"},
      {5, "/ORQSVC/ORQService.asmx", "ObtenerMotivoRechazoOficial", "<c_ped>1520</c_ped><c_reg>12</c_reg>"},
      {6, "/ORQSVC/ORQService.asmx", "ObtenerMotivoRechazoPrivado", "<c_ped>54</c_ped><c_reg>112</c_reg>"},
      {7, "/BioORQ/BioORQ.asmx", "VerificarHuella", "<AppId>mperez</AppId><WSQBase64>" + print + "</WSQBase64>"},
  };
  for (const auto& e : expected) {
    const QJsonObject& call = calls[e.call];
    EXPECT_EQ(call["method"].toString(), "POST");
    EXPECT_EQ(call["path"].toString(), e.path);
    EXPECT_EQ(call["soapaction"].toString(), '"' + ns + e.operation + '"');
    EXPECT_TRUE(call["content_type"].toString().startsWith("text/xml; charset=utf-8"));
    EXPECT_TRUE(call["body"].toString().contains(QString("<%1 xmlns=\"%2\">%3</%1>").arg(e.operation, ns, e.parameters)))
        << call["body"].toString().toStdString();
  }
}

TEST_F(WebServicesTest, EveryFailureEndsTheCallWithItsMessageInBoundedTime) {
  startCentral({}, 1);
  const struct {
    const char* mode;
    QStringList args;
    const char* message;
  } cases[] = {
      {"500", {}, "El servidor respondió HTTP 500"},
      {"fault", {}, "Error del servicio (soap:Server): Servicio no disponible temporalmente"},
      {"empty", {}, "El servicio devolvió una respuesta vacía"},
      {"badxml", {}, "Respuesta SOAP no válida"},
      {"html", {}, "El servidor no devolvió XML (text/html)"},
      {"huge", {"--megabytes", "50"}, "La respuesta del servidor supera el tamaño admitido (8 MB)"},
      {"slow", {"--seconds", "8"}, "El servidor no respondió en 1 segundos"},
      {"drop", {}, ""},
  };
  for (const auto& c : cases) {
    sim->webFail(c.mode, c.args);
    QElapsedTimer clock;
    clock.start();
    try {
      exchange::web::ORQService(site()).ObtenerMotivoRechazoOficial(1, 12);
      ADD_FAILURE() << c.mode << " answered";
    } catch (const WebError& error) {
      EXPECT_TRUE(error.text().startsWith(c.message)) << c.mode << ": " << error.what();
      EXPECT_FALSE(error.text().isEmpty()) << c.mode;
    }
    EXPECT_LT(clock.elapsed(), 6000) << c.mode;
  }
  sim->webFail("off");
  // Nobody listening at the address at all.
  WebSite closed = site();
  closed.host = "http://127.0.0.1:1";
  EXPECT_THROW(exchange::web::BoletaSoap(closed).GetFechaByBoleta("B2000012345"), WebError);
}

TEST(SoapAnswer, HostileAnswersAreErrorsWithAMessage) {
  const QByteArray env = "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>";
  const QByteArray end = "</s:Body></s:Envelope>";
  const struct {
    QByteArray body;
    const char* message;  // empty: read, with GetFechaByBoletaResult "25/11/2008"
  } cases[] = {
      {env + "<GetFechaByBoletaResponse xmlns=\"urn:x\"><GetFechaByBoletaResult>25/11/2008</GetFechaByBoletaResult>"
             "</GetFechaByBoletaResponse>" + end, ""},
      {"", "El servicio devolvió una respuesta vacía"},
      {"no soy xml", "Respuesta SOAP no válida"},
      {"<Envelope><Body/></Envelope>", "Respuesta SOAP no válida: falta el sobre SOAP"},
      {env + end, "Respuesta SOAP no válida: falta GetFechaByBoletaResponse"},
      {env + "<GetFechaByBoletaResponse><GetFechaByBoletaResult><b>1</b></GetFechaByBoletaResult>", "Respuesta SOAP no válida"},
      {env + "<GetFechaByBoletaResponse><GetFechaByBoletaResult>1", "Respuesta SOAP no válida"},
      {env + "<s:Fault><faultcode>s:Client</faultcode><faultstring>Boleta anulada</faultstring></s:Fault>" + end,
       "Error del servicio (s:Client): Boleta anulada"},
  };
  for (const auto& c : cases) {
    try {
      const auto outputs = exchange::web::ParseSoapAnswer(c.body, "GetFechaByBoleta");
      EXPECT_STREQ(c.message, "") << c.body.toStdString();
      EXPECT_EQ(outputs.value("GetFechaByBoletaResult"), "25/11/2008");
    } catch (const WebError& error) {
      EXPECT_TRUE(*c.message && error.text().startsWith(c.message)) << c.body.toStdString() << " -> " << error.what();
    }
  }
}

TEST_F(WebServicesTest, ANumberResultThatIsNotANumberIsAnError) {
  startCentral();
  sim->setWebData({{"segur_result", "uno"}});
  EXPECT_THROW(exchange::web::ActualizaSegurSoap(site()).ActualizarCodSegur(54, 112, "A", "B"), WebError);
}

TEST(ProcedureData, ItemsEndAtTheirBarAndTheFirstNameCounts) {
  const struct {
    QString reply;
    QStringList items;
  } cases[] = {
      {"c_pedido=12|x_ape1=PEREZ|", {"c_pedido=12", "x_ape1=PEREZ"}},
      {"c_pedido=12|x_ape1=PEREZ", {"c_pedido=12"}},
      {"", {}},
      {"|", {""}},
      {"a=1||b=x=y|", {"a=1", "", "b=x=y"}},
  };
  for (const auto& c : cases) EXPECT_EQ(exchange::web::SplitProcedureData(c.reply), c.items) << c.reply.toStdString();
  const QStringList items{"x_ape1=PEREZ", "x_ape1=GOMEZ", "n_doc=", "sin_igual"};
  EXPECT_EQ(exchange::web::ProcedureValue(items, "x_ape1"), "PEREZ");
  EXPECT_EQ(exchange::web::ProcedureValue(items, "n_doc"), "");
  EXPECT_EQ(exchange::web::ProcedureValue(items, "x_ape"), std::nullopt);
  EXPECT_EQ(exchange::web::ProcedureValue(items, "sin_igual"), std::nullopt);
}

}  // namespace
}  // namespace orq::central
