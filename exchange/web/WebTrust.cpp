#include "exchange/web/WebTrust.h"

#include <QSslCertificate>
#include <algorithm>

#include "exchange/trust/ServerTrust.h"
#include "exchange/web/HttpTransfer.h"

namespace orq::exchange::web {
namespace {

using trust::CertificateFault;

CertificateFault faultOf(const QSslError& error) {
  switch (error.error()) {
    case QSslError::CertificateExpired: return CertificateFault::Expired;
    case QSslError::CertificateNotYetValid: return CertificateFault::NotYetValid;
    case QSslError::HostNameMismatch: return CertificateFault::WrongHost;
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::SelfSignedCertificateInChain: return CertificateFault::UnknownIssuer;
    case QSslError::SelfSignedCertificate: return CertificateFault::SelfSigned;
    case QSslError::CertificateSignatureFailed:
    case QSslError::UnableToDecryptCertificateSignature:
    case QSslError::UnableToDecodeIssuerPublicKey: return CertificateFault::BadSignature;
    case QSslError::InvalidCaCertificate: return CertificateFault::IssuerNotAuthority;
    case QSslError::CertificateRevoked: return CertificateFault::Revoked;
    case QSslError::NoPeerCertificate: return CertificateFault::Unreadable;
    default: break;
  }
  return CertificateFault::Other;
}

}  // namespace

QSslConfiguration WebTlsConfiguration(const QString& officeCaFile) {
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
  if (!officeCaFile.trimmed().isEmpty()) {
    try {
      trust::CheckOfficeCaFile(officeCaFile);
    } catch (const std::runtime_error& e) {
      throw WebError(QString::fromStdString(e.what()));
    }
    configuration.addCaCertificates(QSslCertificate::fromPath(officeCaFile.trimmed(), QSsl::Pem));
  }
  return configuration;
}

QString WebCertificateRefusal(const QList<QSslError>& errors, const QString& host) {
  std::vector<CertificateFault> faults;
  for (const QSslError& error : errors) {
    const CertificateFault fault = faultOf(error);
    if (std::find(faults.begin(), faults.end(), fault) == faults.end()) faults.push_back(fault);
  }
  return "El certificado del servidor web no es de confianza; la conexión fue rechazada (" +
         trust::FaultsText(faults, host) + ")";
}

}  // namespace orq::exchange::web
