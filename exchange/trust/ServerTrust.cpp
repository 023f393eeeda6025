#include "exchange/trust/ServerTrust.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <gnutls/gnutls.h>
#include <gnutls/x509.h>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace orq::exchange::trust {
namespace {

class TrustList {
 public:
  TrustList() {
    if (gnutls_x509_trust_list_init(&list_, 0) < 0) throw std::runtime_error("No se pudo preparar la verificación de certificados");
  }
  ~TrustList() { gnutls_x509_trust_list_deinit(list_, 1); }
  TrustList(const TrustList&) = delete;
  TrustList& operator=(const TrustList&) = delete;
  gnutls_x509_trust_list_t get() const { return list_; }

 private:
  gnutls_x509_trust_list_t list_ = nullptr;
};

class Chain {
 public:
  ~Chain() {
    for (gnutls_x509_crt_t certificate : certificates_) gnutls_x509_crt_deinit(certificate);
  }
  // False when the bytes are no certificate.
  bool add(const QByteArray& der) {
    gnutls_x509_crt_t certificate = nullptr;
    if (gnutls_x509_crt_init(&certificate) < 0) return false;
    const gnutls_datum_t data{reinterpret_cast<unsigned char*>(const_cast<char*>(der.constData())), unsigned(der.size())};
    if (gnutls_x509_crt_import(certificate, &data, GNUTLS_X509_FMT_DER) < 0) {
      gnutls_x509_crt_deinit(certificate);
      return false;
    }
    certificates_.push_back(certificate);
    return true;
  }
  gnutls_x509_crt_t* data() { return certificates_.data(); }
  unsigned size() const { return unsigned(certificates_.size()); }
  bool selfSigned() const {
    return certificates_.size() == 1 && gnutls_x509_crt_check_issuer(certificates_[0], certificates_[0]) != 0;
  }

 private:
  std::vector<gnutls_x509_crt_t> certificates_;
};

QByteArray fileName(const QString& path) { return QFile::encodeName(path); }

void addOfficeCa(const TrustList& trust, const QString& officeCaFile) {
  if (officeCaFile.trimmed().isEmpty()) return;
  const QByteArray path = fileName(officeCaFile.trimmed());
  if (gnutls_x509_trust_list_add_trust_file(trust.get(), path.constData(), nullptr, GNUTLS_X509_FMT_PEM, 0, 0) <= 0)
    throw std::runtime_error("No se pudo leer el certificado de la autoridad de la oficina: " + officeCaFile.toStdString());
}

// The trusted roots, read once and kept: reading the system's store takes some 10 ms, which
// every POP3 session (one per message) would pay again. Read anew when the office's CA file
// is another one, or the same changed (its size or time); the system's store is read when the
// program starts its first TLS connection. Verifications take turns on the one list.
class TrustedRoots {
 public:
  template <typename Use>
  auto with(const QString& officeCaFile, Use use) {
    std::lock_guard lock(mutex_);
    const QString key = keyOf(officeCaFile);
    if (!list_ || key != key_) {
      auto list = std::make_unique<TrustList>();
      gnutls_x509_trust_list_add_system_trust(list->get(), 0, 0);  // a machine without a store trusts the office's CA only
      addOfficeCa(*list, officeCaFile);
      list_ = std::move(list);
      key_ = key;
    }
    return use(*list_);
  }

 private:
  static QString keyOf(const QString& officeCaFile) {
    const QString path = officeCaFile.trimmed();
    if (path.isEmpty()) return {};
    const QFileInfo file(path);
    return path + '|' + QString::number(file.size()) + '|' +
           QString::number(file.lastModified().toMSecsSinceEpoch());
  }

  std::mutex mutex_;
  std::unique_ptr<TrustList> list_;
  QString key_;
};

TrustedRoots& trustedRoots() {
  static TrustedRoots roots;
  return roots;
}

}  // namespace

QString FaultText(CertificateFault fault, const QString& host) {
  switch (fault) {
    case CertificateFault::Expired: return "certificado vencido";
    case CertificateFault::NotYetValid: return "certificado aún no válido";
    case CertificateFault::WrongHost: return "el certificado no corresponde al servidor " + host;
    case CertificateFault::UnknownIssuer: return "emisor desconocido";
    case CertificateFault::SelfSigned: return "certificado autofirmado";
    case CertificateFault::BadSignature: return "firma no válida: certificado falsificado";
    case CertificateFault::IssuerNotAuthority: return "el emisor no es una autoridad de certificación";
    case CertificateFault::Revoked: return "certificado revocado";
    case CertificateFault::WeakAlgorithm: return "certificado firmado con un algoritmo inseguro";
    case CertificateFault::Unreadable: return "el servidor no presentó un certificado legible";
    case CertificateFault::Other: break;
  }
  return "certificado no válido";
}

QString FaultsText(const std::vector<CertificateFault>& faults, const QString& host) {
  QStringList texts;
  for (const CertificateFault fault : faults) texts << FaultText(fault, host);
  return texts.join("; ");
}

void CheckOfficeCaFile(const QString& officeCaFile) {
  trustedRoots().with(officeCaFile, [](const TrustList&) {});
}

std::vector<CertificateFault> ChainFaults(const std::vector<QByteArray>& chain, const QString& host,
                                          const QString& officeCaFile) {
  Chain certificates;
  for (const QByteArray& der : chain)
    if (!certificates.add(der)) return {CertificateFault::Unreadable};
  if (certificates.size() == 0) return {CertificateFault::Unreadable};

  QByteArray name = host.trimmed().toUtf8();
  gnutls_typed_vdata_st checks[] = {
      {GNUTLS_DT_DNS_HOSTNAME, reinterpret_cast<unsigned char*>(name.data()), 0},
      {GNUTLS_DT_KEY_PURPOSE_OID, reinterpret_cast<unsigned char*>(const_cast<char*>(GNUTLS_KP_TLS_WWW_SERVER)), 0},
  };
  unsigned status = 0;
  const int verified = trustedRoots().with(officeCaFile, [&](const TrustList& trust) {
    return gnutls_x509_trust_list_verify_crt2(trust.get(), certificates.data(), certificates.size(), checks, 2, 0,
                                              &status, nullptr);
  });
  if (verified < 0) return {CertificateFault::Other};
  if (status == 0) return {};

  std::vector<CertificateFault> faults;
  const std::pair<unsigned, CertificateFault> reasons[] = {
      {GNUTLS_CERT_SIGNATURE_FAILURE, CertificateFault::BadSignature},
      {GNUTLS_CERT_SIGNER_NOT_FOUND, certificates.selfSigned() ? CertificateFault::SelfSigned : CertificateFault::UnknownIssuer},
      {GNUTLS_CERT_EXPIRED, CertificateFault::Expired},
      {GNUTLS_CERT_NOT_ACTIVATED, CertificateFault::NotYetValid},
      {GNUTLS_CERT_UNEXPECTED_OWNER, CertificateFault::WrongHost},
      {GNUTLS_CERT_SIGNER_NOT_CA, CertificateFault::IssuerNotAuthority},
      {GNUTLS_CERT_REVOKED, CertificateFault::Revoked},
      {GNUTLS_CERT_INSECURE_ALGORITHM, CertificateFault::WeakAlgorithm},
  };
  for (const auto& [flag, fault] : reasons)
    if (status & flag) faults.push_back(fault);
  if (faults.empty()) faults.push_back(CertificateFault::Other);
  return faults;
}

}  // namespace orq::exchange::trust
