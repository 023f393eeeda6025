// The office's POP3 mailbox and SMTP server over TLS against the simulator's real Dovecot and
// SMTP server: over a trusted chain the reception applies answers and forwards other mail,
// both over TLS from the first byte and over STARTTLS (STLS); the audit's forged certificate
// under the genuine intermediate is refused on both, and nothing is applied or sent.
#include <gtest/gtest.h>

#include "tests/exchange/MailFixture.h"
#include "tests/exchange/TlsPeers.h"

namespace orq::exchange {
namespace {

class SecureMailTest : public MailFixture {
 protected:
  // The simulator's servers with one of the test chains, the office's CA in the settings.
  void startWith(const std::string& chain) {
    const auto& certificates = test::TestCertificates::Get();
    start(false);
    sim = std::make_unique<test::CentralSim>(test::CentralSim::Tls{certificates.chain(chain), certificates.key()});
    sim->configure(dm);
    dm.SetAmb("imapCA", QString::fromStdString(certificates.ca().string()));
  }
  // The account's security for both servers, as the account window stores it.
  void secure(const char* security, int pop3Port, int smtpPort) {
    dm.SetAmb("pop3Segur", security);
    dm.SetAmb("pop3Port", QString::number(pop3Port));
    dm.SetAmb("smtpSegur", security);
    dm.SetAmb("smtpPort", QString::number(smtpPort));
    mail->LoadMailConfig();
  }
  QString state(int number) {
    showOfficial(number);
    return (*dm.ped)["C_EST"].asString();
  }
};

TEST_F(SecureMailTest, OverATrustedChainAnswersAreAppliedAndOtherMailForwarded) {
  plantOfficial(5, {{"C_EST", std::string("E")}});
  plantOfficial(6, {{"C_EST", std::string("E")}});
  startWith("valid");
  const struct {
    const char* security;
    int pop3, smtp, request;
  } ways[] = {{"TLS", sim->pop3s, sim->smtps, 5}, {"STARTTLS", sim->pop3, sim->smtp, 6}};
  size_t forwarded = 0;
  for (const auto& way : ways) {
    SCOPED_TRACE(way.security);
    secure(way.security, way.pop3, way.smtp);
    sim->answer({"confirm", QString::number(way.request), "12", "--n-expe", "700"});
    sim->drop("BOLETIN INFORMATIVO");
    reception->ProcesarCorreo();
    EXPECT_EQ(statuses.last(), "Total mensajes de correo: Procesados: 1 - No procesados: 0 - Reenviados: 1 ");
    EXPECT_EQ(state(way.request), "T");
    EXPECT_EQ(sim->mailboxCount(), 0);
    EXPECT_EQ(sim->received().size(), ++forwarded);
  }
}

TEST_F(SecureMailTest, TheAuditsForgedCertificateIsRefusedOnPop3AndSmtp) {
  plantOfficial(5, {{"C_EST", std::string("E")}});
  startWith("forged");
  sim->answer({"confirm", "5", "12", "--n-expe", "700"});
  test::writeFile(file("ped.dat"), "[DATA]\r\nc_ped=1520\r\n");
  const QString refusal = "El certificado del servidor de correo no es de confianza; la conexión fue rechazada (firma "
                          "no válida: certificado falsificado)";
  const struct {
    const char* security;
    int pop3, smtp;
  } ways[] = {{"TLS", sim->pop3s, sim->smtps}, {"STARTTLS", sim->pop3, sim->smtp}};
  THeaderMsg request;
  request.Recipients = "central@orq-central.test";
  request.Subject = "PEDIDO OFICIAL";
  for (const auto& way : ways) {
    SCOPED_TRACE(way.security);
    secure(way.security, way.pop3, way.smtp);
    reception->ProcesarCorreo();
    EXPECT_EQ(statuses.last(), "Error al procesar mensajes de correo: Error GetTotMsgInbox: Error ConnectPOP3: " + refusal);
    EXPECT_EQ(state(5), "E");
    EXPECT_EQ(sim->mailboxCount(), 1);
    QString error;
    EXPECT_FALSE(mail->SendMail(request, {"Pedido 1520"}, error, {QString::fromStdString(file("ped.dat").string())}));
    EXPECT_EQ(error, "Error SendMail: " + refusal);
    EXPECT_TRUE(sim->received().empty());
  }
}

}  // namespace
}  // namespace orq::exchange
