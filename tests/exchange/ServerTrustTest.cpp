// The office's certificate policy on every mail connection, against a server that stops at
// the login (tls_peer.py) with openssl-made chains: only a valid chain gets the login or the
// message; a wrong host name, an expired or not yet valid certificate, an unknown issuer, a
// self-signed certificate and a forged one under a genuine intermediate are each refused,
// with their reason in Spanish, before anything of the account or the message leaves. A
// STARTTLS the server refuses or does not offer ends the connection the same way.
#include <QFile>
#include <gtest/gtest.h>

#include "exchange/ImapMailbox.h"
#include "exchange/MailServers.h"
#include "exchange/MailSubmission.h"
#include "exchange/ServerCertificates.h"
#include "exchange/trust/ServerTrust.h"
#include "tests/exchange/TlsPeers.h"

namespace orq::exchange {
namespace {

using test::TestCertificates;
using test::TlsPeer;

const char* const kPassword = "secreto";
const std::string kMessage = "From: regional12@orq-central.test\r\nTo: central@orq-central.test\r\nSubject: x\r\n\r\nhola\r\n";

// The chain's certificates, DER, as a server sends them.
std::vector<QByteArray> derChain(const std::filesystem::path& pem) {
  QFile file(QString::fromStdString(pem.string()));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  std::vector<QByteArray> chain;
  for (const QByteArray& block : file.readAll().split('-'))
    if (block.startsWith("\nMII")) chain.push_back(QByteArray::fromBase64(block.trimmed()));
  return chain;
}

TEST(ServerTrustTest, EachChainIsJudgedByGnuTlsWithItsReason) {
  const auto& certificates = TestCertificates::Get();
  const QString ca = QString::fromStdString(certificates.ca().string());
  for (const auto& [name, reason] : TestCertificates::kCaseRefusals) {
    SCOPED_TRACE(name);
    const auto faults = trust::ChainFaults(derChain(certificates.chain(name)), "127.0.0.1", ca);
    EXPECT_EQ(trust::FaultsText(faults, "127.0.0.1"), reason);
  }
  // The office's authority is what makes the valid chain trusted; a name it is for is accepted too.
  EXPECT_EQ(trust::FaultsText(trust::ChainFaults(derChain(certificates.chain("valid")), "127.0.0.1", ""), "127.0.0.1"),
            "emisor desconocido");
  EXPECT_TRUE(trust::ChainFaults(derChain(certificates.chain("valid")), "localhost", ca).empty());
  EXPECT_EQ(trust::FaultsText(trust::ChainFaults(derChain(certificates.chain("valid")), "correo.test", ca), "correo.test"),
            "el certificado no corresponde al servidor correo.test");
  EXPECT_EQ(trust::ChainFaults({}, "127.0.0.1", ca), std::vector{trust::CertificateFault::Unreadable});
}

TEST(ServerTrustTest, AnOfficeCaFileThatHoldsNoCertificateIsRefusedByName) {
  const auto& certificates = TestCertificates::Get();
  for (const auto& file : {certificates.folder / "missing.crt", certificates.key()}) {
    try {
      trust::CheckOfficeCaFile(QString::fromStdString(file.string()));
      ADD_FAILURE() << file;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "No se pudo leer el certificado de la autoridad de la oficina: " + file.string());
    }
  }
  EXPECT_NO_THROW(trust::CheckOfficeCaFile(""));
}

// One way of reaching a mail server: its protocol, the security asked and the client's attempt.
struct Way {
  const char* name;
  TlsPeer::Protocol protocol;
  MailSecurity security;
  std::function<void(int port, MailSecurity security, const QString& ca)> attempt;
};

DesktopMailAccount account(int port, MailSecurity security, const QString& ca) {
  DesktopMailAccount account;
  account.imapHost = account.submissionHost = "127.0.0.1";
  account.imapPort = account.submissionPort = port;
  account.imapSecurity = account.submissionSecurity = security;
  account.login = "regional12";
  account.password = kPassword;
  account.caFile = ca;
  account.address = "regional12@orq-central.test";
  return account;
}

void pop3(int port, MailSecurity security, const QString& ca) {
  mime::Pop3Link link;
  link.connect({"127.0.0.1", port, "regional12", kPassword, security, ca});
}
void smtp(int port, MailSecurity security, const QString& ca) {
  mime::sendOverSmtp({"127.0.0.1", port, {}, {}, security, ca},
                     "regional12@orq-central.test", {"central@orq-central.test"}, kMessage, nullptr);
}
void imap(int port, MailSecurity security, const QString& ca) { ImapMailbox mailbox(account(port, security, ca)); }
void submission(int port, MailSecurity security, const QString& ca) {
  SubmitMessage(account(port, security, ca), {"central@orq-central.test"}, kMessage);
}

const Way kWays[] = {
    {"POP3 TLS", TlsPeer::Protocol::Pop3, MailSecurity::Tls, pop3},
    {"POP3 STLS", TlsPeer::Protocol::Pop3, MailSecurity::StartTls, pop3},
    {"SMTP TLS", TlsPeer::Protocol::Smtp, MailSecurity::Tls, smtp},
    {"SMTP STARTTLS", TlsPeer::Protocol::Smtp, MailSecurity::StartTls, smtp},
    {"IMAP TLS", TlsPeer::Protocol::Imap, MailSecurity::Tls, imap},
    {"IMAP STARTTLS", TlsPeer::Protocol::Imap, MailSecurity::StartTls, imap},
    {"submission TLS", TlsPeer::Protocol::Smtp, MailSecurity::Tls, submission},
    {"submission STARTTLS", TlsPeer::Protocol::Smtp, MailSecurity::StartTls, submission},
};

// The clerk's text for the failure of one attempt ("" when it did not fail).
QString failureOf(const Way& way, int port, const QString& ca) {
  try {
    way.attempt(port, way.security, ca);
  } catch (const std::exception& e) {
    return ServerFailureText(e);
  }
  return {};
}

TEST(ServerTrustTest, EveryMailConnectionSendsTheLoginOrMessageOnlyOverATrustedChain) {
  const auto& certificates = TestCertificates::Get();
  const QString ca = QString::fromStdString(certificates.ca().string());
  for (const Way& way : kWays) {
    for (const auto& [name, reason] : TestCertificates::kCaseRefusals) {
      SCOPED_TRACE(std::string(way.name) + " " + name);
      const TlsPeer peer(way.protocol, way.security == MailSecurity::Tls ? TlsPeer::Mode::Tls : TlsPeer::Mode::StartTls,
                         certificates.chain(name));
      const QString failure = failureOf(way, peer.port(), ca);
      if (reason.isEmpty()) {
        EXPECT_TRUE(peer.loginOverTls());
        EXPECT_FALSE(failure.contains("certificado")) << failure.toStdString();
        continue;
      }
      EXPECT_FALSE(peer.credentialsOrMessageReceived());
      EXPECT_EQ(failure, "El certificado del servidor de correo no es de confianza; la conexión fue rechazada (" + reason + ")");
    }
  }
}

TEST(ServerTrustTest, AStartTlsTheServerRefusesOrDoesNotOfferEndsTheConnectionBeforeTheLogin) {
  const auto& certificates = TestCertificates::Get();
  const QString ca = QString::fromStdString(certificates.ca().string());
  for (const Way& way : kWays) {
    if (way.security != MailSecurity::StartTls) continue;
    for (const TlsPeer::Mode mode : {TlsPeer::Mode::StartTlsRefused, TlsPeer::Mode::StartTlsAbsent}) {
      SCOPED_TRACE(std::string(way.name) + (mode == TlsPeer::Mode::StartTlsRefused ? " refused" : " absent"));
      const TlsPeer peer(way.protocol, mode, certificates.chain("valid"));
      const QString failure = failureOf(way, peer.port(), ca);
      EXPECT_FALSE(peer.credentialsOrMessageReceived());
      EXPECT_TRUE(failure.startsWith("El servidor de correo no ofrece STARTTLS o lo rechazó")) << failure.toStdString();
      EXPECT_TRUE(failure.endsWith("la conexión se cerró sin enviar la clave ni el mensaje")) << failure.toStdString();
    }
  }
}

}  // namespace
}  // namespace orq::exchange
