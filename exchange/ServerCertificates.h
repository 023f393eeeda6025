// How the desktop-mail-client mode trusts a mail server over TLS: the certificate must chain
// to the system's trust store or to the office's own certificate authority (a PEM file named
// in the account), and name the server. Internal to the mail transport.
#pragma once

#include <QString>
#include <memory>
#include <vmime/security/cert/certificateVerifier.hpp>

namespace orq::exchange {

// Throws std::runtime_error when the office's CA file is named but holds no certificate.
std::shared_ptr<vmime::security::cert::certificateVerifier> ServerCertificateVerifier(const QString& officeCaFile);

// A failure's text for the clerk: a refused certificate says so, any other cause as it is.
QString ServerFailureText(const std::exception& error);

}  // namespace orq::exchange
