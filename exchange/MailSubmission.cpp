#include "exchange/MailSubmission.h"

#include <vmime/vmime.hpp>

#include "exchange/MailServers.h"
#include "exchange/MimeMessage.h"
#include "exchange/ServerCertificates.h"

namespace orq::exchange {

void SubmitMessage(const DesktopMailAccount& account, const QStringList& recipients, const std::string& raw) {
  if (account.submissionHost.isEmpty()) throw std::runtime_error("Falta configurar el servidor de envío del correo");
  auto session = vmime::net::session::create();
  vmime::propertySet& properties = session->getProperties();
  const SecuredService service = SecureService(properties, "transport", "smtp", account.submissionSecurity);
  properties[service.prefix + "options.need-authentication"] = true;
  properties[service.prefix + "auth.username"] = mime::toUtf8(account.login);
  properties[service.prefix + "auth.password"] = mime::toUtf8(account.password);
  mime::ServerAddress address;
  address.host = account.submissionHost;
  address.port = account.submissionPort;
  auto transport = session->getTransport(mime::serverUrl(service.scheme.c_str(), address));
  transport->setTimeoutHandlerFactory(mime::readTimeOutFactory());
  TrustServer(*transport, account.submissionSecurity, account.caFile);
  mime::sendThrough(*transport, account.address, recipients, raw, nullptr);
}

}  // namespace orq::exchange
