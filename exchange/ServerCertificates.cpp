#include "exchange/ServerCertificates.h"

#include <fstream>
#include <sstream>
#include <vmime/security/cert/certificateException.hpp>
#include <vmime/security/cert/defaultCertificateVerifier.hpp>
#include <vmime/vmime.hpp>

#include "exchange/MailServers.h"

namespace orq::exchange {
namespace {

// The system's trust store as Debian keeps it.
constexpr const char* kSystemCertificates = "/etc/ssl/certs/ca-certificates.crt";

// Every certificate of a PEM file (a bundle holds many); a missing file gives none.
std::vector<std::shared_ptr<vmime::security::cert::X509Certificate>> pemCertificates(const std::string& path) {
  std::vector<std::shared_ptr<vmime::security::cert::X509Certificate>> certificates;
  std::ifstream in(path, std::ios::binary);
  if (!in) return certificates;
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  const std::string begin = "-----BEGIN CERTIFICATE-----", end = "-----END CERTIFICATE-----";
  for (size_t at = all.find(begin); at != std::string::npos; at = all.find(begin, at + 1)) {
    const size_t stop = all.find(end, at);
    if (stop == std::string::npos) break;
    const std::string one = all.substr(at, stop + end.size() - at) + "\n";
    if (auto certificate = vmime::security::cert::X509Certificate::import(
            reinterpret_cast<const vmime::byte_t*>(one.data()), one.size()))
      certificates.push_back(certificate);
  }
  return certificates;
}

}  // namespace

std::shared_ptr<vmime::security::cert::certificateVerifier> ServerCertificateVerifier(const QString& officeCaFile) {
  auto roots = pemCertificates(kSystemCertificates);
  if (!officeCaFile.isEmpty()) {
    const auto own = pemCertificates(officeCaFile.toStdString());
    if (own.empty())
      throw std::runtime_error("No se pudo leer el certificado de la autoridad de la oficina: " + officeCaFile.toStdString());
    roots.insert(roots.end(), own.begin(), own.end());
  }
  auto verifier = std::make_shared<vmime::security::cert::defaultCertificateVerifier>();
  verifier->setX509RootCAs(roots);
  return verifier;
}

QString ServerFailureText(const std::exception& error) {
  const auto* failure = dynamic_cast<const vmime::exception*>(&error);
  for (const vmime::exception* cause = failure; cause; cause = cause->other())
    if (dynamic_cast<const vmime::security::cert::certificateException*>(cause))
      return "El certificado del servidor de correo no es de confianza; la conexión fue rechazada (" +
             QString::fromUtf8(cause->what()) + ")";
  return mime::causeOf(error);
}

}  // namespace orq::exchange
