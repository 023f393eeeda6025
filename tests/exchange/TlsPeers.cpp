#include "tests/exchange/TlsPeers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <memory>
#include <stdexcept>

#include "tests/support/TempFolder.h"

namespace orq::test {
namespace {

const char* protocolName(TlsPeer::Protocol protocol) {
  switch (protocol) {
    case TlsPeer::Protocol::Pop3: return "pop3";
    case TlsPeer::Protocol::Imap: return "imap";
    case TlsPeer::Protocol::Http: return "http";
    case TlsPeer::Protocol::Smtp: break;
  }
  return "smtp";
}

const char* modeName(TlsPeer::Mode mode) {
  switch (mode) {
    case TlsPeer::Mode::Tls: return "tls";
    case TlsPeer::Mode::StartTls: return "starttls";
    case TlsPeer::Mode::StartTlsRefused: return "starttls-refused";
    case TlsPeer::Mode::StartTlsAbsent: break;
  }
  return "starttls-absent";
}

// The folder of the program's certificates and the peers' logs, removed at its end.
TempFolder& workFolder() {
  static TempFolder folder;
  return folder;
}

}  // namespace

const TestCertificates& TestCertificates::Get() {
  static const TestCertificates certificates = [] {
    TestCertificates made{workFolder() / "pki"};
    QProcess script;
    script.start("bash", {TLS_TEST_SCRIPTS "/make-test-certificates.sh", QString::fromStdString(made.folder.string())});
    if (!script.waitForFinished(120000) || script.exitCode() != 0)
      throw std::runtime_error("make-test-certificates.sh failed: " + script.readAllStandardError().toStdString());
    return made;
  }();
  return certificates;
}

TlsPeer::TlsPeer(Protocol protocol, Mode mode, const std::filesystem::path& chain) {
  static int peers = 0;
  log_ = workFolder() / ("peer" + std::to_string(++peers) + ".jsonl");
  process_.start("/usr/bin/python3", {TLS_TEST_SCRIPTS "/tls_peer.py", protocolName(protocol), modeName(mode),
                                      QString::fromStdString(chain.string()),
                                      QString::fromStdString(TestCertificates::Get().key().string()),
                                      QString::fromStdString(log_.string())});
  QByteArray line;
  while (!line.contains('\n')) {
    if (!process_.waitForReadyRead(30000))
      throw std::runtime_error("tls_peer.py printed no port: " + process_.readAllStandardError().toStdString());
    line += process_.readAllStandardOutput();
  }
  port_ = line.trimmed().split('=').value(1).toInt();
}

TlsPeer::~TlsPeer() {
  process_.closeWriteChannel();
  if (!process_.waitForFinished(10000)) {
    process_.kill();
    process_.waitForFinished(5000);
  }
}

std::vector<TlsPeer::Line> TlsPeer::received() const {
  std::vector<Line> lines;
  if (!std::filesystem::exists(log_)) return lines;
  for (const QByteArray& text : QByteArray::fromStdString(readFile(log_)).split('\n')) {
    if (text.trimmed().isEmpty()) continue;
    const QJsonObject line = QJsonDocument::fromJson(text).object();
    lines.push_back({line.value("tls").toBool(), line.value("line").toString()});
  }
  return lines;
}

namespace {

bool isLoginOrMessage(const QString& line) {
  static const QRegularExpression command("^(\\S+ )?(USER|PASS|APOP|LOGIN|AUTHENTICATE|AUTH|MAIL|GET|POST)\\b",
                                          QRegularExpression::CaseInsensitiveOption);
  return command.match(line).hasMatch();
}

}  // namespace

bool TlsPeer::credentialsOrMessageReceived() const {
  for (const Line& line : received())
    if (isLoginOrMessage(line.text)) return true;
  return false;
}

bool TlsPeer::loginOverTls() const {
  for (const Line& line : received())
    if (line.tls && isLoginOrMessage(line.text)) return true;
  return false;
}

}  // namespace orq::test
