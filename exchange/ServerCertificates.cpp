#include "exchange/ServerCertificates.h"

#include <vmime/security/cert/certificateChain.hpp>
#include <vmime/security/cert/certificateException.hpp>
#include <vmime/vmime.hpp>

#include "exchange/MailServers.h"
#include "exchange/PeerNamedSocket.h"
#include "exchange/trust/ServerTrust.h"

namespace orq::exchange {
namespace {

// The office's policy in the shape the library calls at the end of every TLS handshake.
class PolicyVerifier : public vmime::security::cert::certificateVerifier {
 public:
  explicit PolicyVerifier(QString officeCaFile) : officeCaFile_(std::move(officeCaFile)) {}

  void verify(std::shared_ptr<vmime::security::cert::certificateChain> chain, const vmime::string& hostname) override {
    std::vector<QByteArray> certificates;
    for (size_t n = 0; chain && n < chain->getCount(); ++n) {
      const vmime::byteArray der = chain->getAt(n)->getEncoded();
      certificates.emplace_back(reinterpret_cast<const char*>(der.data()), qsizetype(der.size()));
    }
    const QString host = QString::fromStdString(hostname);
    const auto faults = trust::ChainFaults(certificates, host, officeCaFile_);
    if (!faults.empty()) throw vmime::security::cert::certificateException(trust::FaultsText(faults, host).toStdString());
  }

 private:
  QString officeCaFile_;
};

bool isStartTls(const std::string& command) { return command == "STARTTLS" || command == "STLS"; }

}  // namespace

std::shared_ptr<vmime::security::cert::certificateVerifier> ServerCertificateVerifier(const QString& officeCaFile) {
  trust::CheckOfficeCaFile(officeCaFile);
  return std::make_shared<PolicyVerifier>(officeCaFile);
}

SecuredService SecureService(vmime::propertySet& properties, const std::string& kind, const std::string& protocol,
                             MailSecurity security) {
  const std::string scheme = security == MailSecurity::Tls ? protocol + "s" : protocol;
  SecuredService service{scheme, kind + "." + scheme + "."};
  if (security == MailSecurity::StartTls) {
    properties[service.prefix + "connection.tls"] = true;
    properties[service.prefix + "connection.tls.required"] = true;
  }
  return service;
}

void TrustServer(vmime::net::service& service, MailSecurity security, const QString& officeCaFile) {
  service.setSocketFactory(PeerNamedSocketFactory());
  if (security != MailSecurity::None) service.setCertificateVerifier(ServerCertificateVerifier(officeCaFile));
}

QString ServerFailureText(const std::exception& error) {
  const auto* failure = dynamic_cast<const vmime::exception*>(&error);
  for (const vmime::exception* cause = failure; cause; cause = cause->other()) {
    if (dynamic_cast<const vmime::security::cert::certificateException*>(cause))
      return "El certificado del servidor de correo no es de confianza; la conexión fue rechazada (" +
             QString::fromUtf8(cause->what()) + ")";
    const auto* refused = dynamic_cast<const vmime::exceptions::command_error*>(cause);
    if (refused && isStartTls(refused->command()))
      return "El servidor de correo no ofrece STARTTLS o lo rechazó (" +
             QString::fromStdString(refused->response()).simplified() +
             "); la conexión se cerró sin enviar la clave ni el mensaje";
  }
  return mime::causeOf(error);
}

}  // namespace orq::exchange
