// What the TLS tests connect to: the certificates of make-test-certificates.sh (made once per
// test program: an office authority, its intermediate, and one chain per case) and a mail
// server that stops at the login (tls_peer.py), which records what each client sent and
// whether it came over TLS. The peer ends with the object, or with the test program.
#pragma once

#include <QProcess>
#include <QString>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace orq::test {

struct TestCertificates {
  // The chains by case, each for 127.0.0.1 and the key key(), with the reason the office's
  // policy gives for refusing it; only "valid" is trusted (no reason).
  static inline const std::map<std::string, QString> kCaseRefusals = {
      {"valid", ""},
      {"wronghost", "el certificado no corresponde al servidor 127.0.0.1"},
      {"expired", "certificado vencido"},
      {"notyet", "certificado aún no válido"},
      {"unknown", "emisor desconocido"},
      {"selfsigned", "certificado autofirmado"},
      {"forged", "firma no válida: certificado falsificado"},
  };

  static const TestCertificates& Get();
  std::filesystem::path folder;
  std::filesystem::path ca() const { return folder / "ca.crt"; }
  std::filesystem::path chain(const std::string& name) const { return folder / (name + ".pem"); }
  std::filesystem::path key() const { return folder / "server.key"; }
};

class TlsPeer {
 public:
  enum class Protocol { Pop3, Imap, Smtp, Http };
  // StartTlsRefused offers STARTTLS and refuses it when asked; StartTlsAbsent does not offer it.
  enum class Mode { Tls, StartTls, StartTlsRefused, StartTlsAbsent };
  TlsPeer(Protocol protocol, Mode mode, const std::filesystem::path& chain);
  ~TlsPeer();
  TlsPeer(const TlsPeer&) = delete;
  TlsPeer& operator=(const TlsPeer&) = delete;

  int port() const { return port_; }
  struct Line {
    bool tls = false;
    QString text;
  };
  std::vector<Line> received() const;
  // A login (USER, PASS, LOGIN, AUTH), a message (MAIL FROM) or an HTTP request (GET, POST)
  // reached the server, in clear or not.
  bool credentialsOrMessageReceived() const;
  // The same, over TLS only.
  bool loginOverTls() const;

 private:
  QProcess process_;
  std::filesystem::path log_;
  int port_ = 0;
};

}  // namespace orq::test
