#include "exchange/MailSubmission.h"

#include <vmime/vmime.hpp>

#include "exchange/MailServers.h"
#include "exchange/MimeMessage.h"
#include "exchange/ServerCertificates.h"

namespace orq::exchange {

void SubmitMessage(const DesktopMailAccount& account, const QStringList& recipients, const std::string& raw) {
  if (account.submissionHost.isEmpty()) throw std::runtime_error("Falta configurar el servidor de envío del correo");
  auto session = vmime::net::session::create();
  const bool tls = account.submissionSecurity == MailSecurity::Tls;
  const std::string prefix = tls ? "transport.smtps." : "transport.smtp.";
  vmime::propertySet& properties = session->getProperties();
  properties[prefix + "options.need-authentication"] = true;
  properties[prefix + "auth.username"] = mime::toUtf8(account.login);
  properties[prefix + "auth.password"] = mime::toUtf8(account.password);
  if (account.submissionSecurity == MailSecurity::StartTls) {
    properties[prefix + "connection.tls"] = true;
    properties[prefix + "connection.tls.required"] = true;
  }
  const mime::ServerAddress address{account.submissionHost, account.submissionPort, {}, {}};
  auto transport = session->getTransport(mime::serverUrl(tls ? "smtps" : "smtp", address));
  transport->setTimeoutHandlerFactory(mime::readTimeOutFactory());
  if (account.submissionSecurity != MailSecurity::None)
    transport->setCertificateVerifier(ServerCertificateVerifier(account.caFile));
  mime::sendThrough(*transport, account.address, recipients, raw, nullptr);
}

}  // namespace orq::exchange
