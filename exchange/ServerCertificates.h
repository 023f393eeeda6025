// How the mail transport secures its VMime connections (POP3, SMTP, IMAP, submission) as the
// account's "Seguridad" asks: the protocol's TLS variant, or STARTTLS required, and the
// server's certificate checked by the office's certificate policy (exchange/trust) as soon as
// the TLS handshake ends, before the login or any message. Internal to the mail transport.
#pragma once

#include <QString>
#include <memory>
#include <string>
#include <vmime/net/service.hpp>
#include <vmime/propertySet.hpp>
#include <vmime/security/cert/certificateVerifier.hpp>

#include "exchange/MailSecurity.h"

namespace orq::exchange {

// Throws std::runtime_error when the office's CA file is named but holds no certificate.
std::shared_ptr<vmime::security::cert::certificateVerifier> ServerCertificateVerifier(const QString& officeCaFile);

// A mail service under a security: the URL scheme ("pop3s" for "pop3" over TLS) and the
// prefix its session properties take ("store.pop3s.").
struct SecuredService {
  std::string scheme;
  std::string prefix;
};

// The scheme and prefix of `protocol` ("pop3", "smtp", "imap") of `kind` ("store",
// "transport"), with STARTTLS made a requirement in `properties` when it is asked for.
SecuredService SecureService(vmime::propertySet& properties, const std::string& kind, const std::string& protocol,
                             MailSecurity security);
// The service's certificate checked by the office's policy whenever it speaks TLS, against the
// server's name as the settings give it (exchange/PeerNamedSocket).
void TrustServer(vmime::net::service& service, MailSecurity security, const QString& officeCaFile);

// A failure's text for the clerk: a refused certificate or a STARTTLS the server did not
// give says so, any other cause as it is.
QString ServerFailureText(const std::exception& error);

}  // namespace orq::exchange
