// The web services and the status pages over HTTPS, verified by the office's certificate
// policy: against a server that answers every request (tls_peer.py) with openssl-made chains
// only a valid chain gets the request, every other is refused with the reason the mail
// connections give; against the simulator the services and pages work over HTTPS with the
// office's CA and are refused without it.
#include "exchange/web/CentralServices.h"
#include "exchange/web/HttpTransfer.h"
#include "tests/central/CentralFixture.h"
#include "tests/exchange/TlsPeers.h"

namespace orq::central {
namespace {

using exchange::web::HttpCall;
using exchange::web::WebError;
using test::TestCertificates;
using test::TlsPeer;

// The text of the failure of one GET ("" when an answer came).
QString failureOf(const HttpCall& call) {
  try {
    exchange::web::httpTransfer(call);
  } catch (const WebError& e) {
    return e.text();
  }
  return {};
}

TEST(HttpsTest, OnlyAValidChainGetsTheRequestAndEveryOtherIsRefusedWithItsReason) {
  const auto& certificates = TestCertificates::Get();
  const QString ca = QString::fromStdString(certificates.ca().string());
  for (const auto& [name, reason] : TestCertificates::kCaseRefusals) {
    SCOPED_TRACE(name);
    const TlsPeer peer(TlsPeer::Protocol::Http, TlsPeer::Mode::Tls, certificates.chain(name));
    HttpCall call;
    call.url = QString("https://127.0.0.1:%1/orq/estado.htm").arg(peer.port());
    call.officeCaFile = ca;
    call.timeoutSeconds = 10;
    if (reason.isEmpty()) {
      const auto answer = exchange::web::httpTransfer(call);
      EXPECT_EQ(answer.status, 200);
      EXPECT_EQ(answer.body, "ok");
      EXPECT_TRUE(peer.loginOverTls());
      continue;
    }
    EXPECT_EQ(failureOf(call), "El certificado del servidor web no es de confianza; la conexión fue rechazada (" + reason + ")");
    EXPECT_FALSE(peer.credentialsOrMessageReceived());
  }
}

TEST(HttpsTest, WithoutTheOfficeCaTheIssuerIsUnknownAndAnUnreadableCaFileIsNamed) {
  const auto& certificates = TestCertificates::Get();
  const TlsPeer peer(TlsPeer::Protocol::Http, TlsPeer::Mode::Tls, certificates.chain("valid"));
  HttpCall call;
  call.url = QString("https://127.0.0.1:%1/").arg(peer.port());
  EXPECT_EQ(failureOf(call), "El certificado del servidor web no es de confianza; la conexión fue rechazada (emisor desconocido)");
  call.officeCaFile = QString::fromStdString(certificates.key().string());
  EXPECT_EQ(failureOf(call), "No se pudo leer el certificado de la autoridad de la oficina: " + call.officeCaFile);
  EXPECT_FALSE(peer.credentialsOrMessageReceived());
}

class HttpsSimulatorTest : public CentralFixture {};

TEST_F(HttpsSimulatorTest, ServicesAndStatusPagesWorkOverHttpsWithTheOfficeCaOnly) {
  const auto& certificates = TestCertificates::Get();
  simulatorTls = test::CentralSim::Tls{certificates.chain("valid"), certificates.key()};
  startCentral();
  dm.SetAmb("imapCA", QString::fromStdString(certificates.ca().string()));
  ASSERT_TRUE(sim->webBase().startsWith("https://"));
  sim->setWebData({{"official_states", QJsonArray{"1520;T|815"}}});
  dm.SetAmb("c_regp", "0");

  EXPECT_EQ(exchange::web::BoletaSoap(exchange::web::WebSite::Read(dm)).GetFechaByBoleta("B2000012345"),
            "25/11/2008 10:32:15");
  status->EstadoViaWeb();
  EXPECT_TRUE(listed(Columns({"1520", "EN TRAMITE", "U815"}, {10, 30, 10}))) << listing.toStdString();
  const size_t served = sim->webRequests().size();
  EXPECT_GE(served, 2u);

  dm.SetAmb("imapCA", "");
  try {
    exchange::web::BoletaSoap(exchange::web::WebSite::Read(dm)).GetFechaByBoleta("B2000012345");
    ADD_FAILURE() << "an untrusted server was called";
  } catch (const WebError& e) {
    EXPECT_EQ(e.text(), "El certificado del servidor web no es de confianza; la conexión fue rechazada (emisor desconocido)");
  }
  status->EstadoViaWeb();
  EXPECT_TRUE(listing.contains("No hay respuesta en la dirección especificada:\rEl certificado del servidor web no es de "
                               "confianza; la conexión fue rechazada (emisor desconocido)"))
      << listing.toStdString();
  EXPECT_EQ(sim->webRequests().size(), served);
}

}  // namespace
}  // namespace orq::central
