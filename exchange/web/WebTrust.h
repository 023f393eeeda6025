// The office's certificate policy for the web services and the status pages over HTTPS, in
// Qt Network's terms: the system's trusted roots plus the office's CA file, the peer verified
// with its host name; a refusal names its reasons with the words the mail connections use
// (exchange/trust).
#pragma once

#include <QList>
#include <QSslConfiguration>
#include <QSslError>
#include <QString>

namespace orq::exchange::web {

// Throws WebError when the office's CA file is named but holds no certificate.
QSslConfiguration WebTlsConfiguration(const QString& officeCaFile);

// The clerk's text for a refused certificate, e.g. "El certificado del servidor web no es de
// confianza; la conexión fue rechazada (certificado vencido)".
QString WebCertificateRefusal(const QList<QSslError>& errors, const QString& host);

}  // namespace orq::exchange::web
