// The one rule by which the program trusts a server over TLS (the mail servers and the central
// office's web server): the certificate chain the server presents is verified by GnuTLS
// against the system's trusted roots and, when the office names one, its own certificate
// authority (a PEM file): every signature along the chain, the validity dates, and the
// server's name among the names the certificate is for. A refusal names its reasons in
// Spanish, the same words whatever the protocol.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace orq::exchange::trust {

// The setting naming the office's own certificate authority (a PEM file), which every TLS
// connection of the program trusts besides the system's roots; its name comes from the time
// only the IMAP side spoke TLS.
inline constexpr const char* kOfficeCaSetting = "imapCA";

// Why a server's certificate is refused.
enum class CertificateFault {
  Expired,          // "certificado vencido"
  NotYetValid,      // "certificado aún no válido"
  WrongHost,        // "el certificado no corresponde al servidor ..."
  UnknownIssuer,    // "emisor desconocido"
  SelfSigned,       // "certificado autofirmado"
  BadSignature,     // a signature along the chain does not verify: a forged certificate
  IssuerNotAuthority,
  Revoked,
  WeakAlgorithm,
  Unreadable,       // no certificate, or one that cannot be read
  Other,
};

// One reason as the clerk reads it; `host` is the server's name as the settings give it.
QString FaultText(CertificateFault fault, const QString& host);
// Every reason, joined: "certificado vencido; emisor desconocido".
QString FaultsText(const std::vector<CertificateFault>& faults, const QString& host);

// Throws std::runtime_error when the office's CA file is named (not empty) but holds no
// certificate that can be read.
void CheckOfficeCaFile(const QString& officeCaFile);

// The faults of the chain a server presented (each certificate DER-encoded, the server's own
// first, then its issuers); none when it is trusted for `host` (a name or an IP address).
// Throws std::runtime_error as CheckOfficeCaFile does.
std::vector<CertificateFault> ChainFaults(const std::vector<QByteArray>& chain, const QString& host,
                                          const QString& officeCaFile);

}  // namespace orq::exchange::trust
