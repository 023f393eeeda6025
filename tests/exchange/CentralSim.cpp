#include "tests/exchange/CentralSim.h"

#include <QJsonDocument>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <stdexcept>

namespace orq::test {
namespace {

const QString kPython = "/usr/bin/python3";

}  // namespace

CentralSim::CentralSim(std::optional<Tls> tls, ImapLacks lacks) : tls_(std::move(tls)), lacks_(lacks) {
  start();
}

CentralSim::~CentralSim() { stop(); }

void CentralSim::start() {
  server_.setProgram(kPython);
  QStringList arguments{CENTRALSIM_PATH, "serve", QString::fromStdString(folder_.path().string()), "--watch-stdin"};
  if (tls_)
    arguments << "--tls-cert" << QString::fromStdString(tls_->certificate.string()) << "--tls-key"
              << QString::fromStdString(tls_->key.string());
  else
    arguments << "--plain";
  if (lacks_ == ImapLacks::Move) arguments << "--no-move";
  if (lacks_ == ImapLacks::UidplusAndMove) arguments << "--no-uidplus";
  if (lacks_ == ImapLacks::MadeTrash) arguments << "--trash" << "named";
  if (lacks_ == ImapLacks::Trash) arguments << "--trash" << "none";
  server_.setArguments(arguments);
  server_.setProcessChannelMode(QProcess::SeparateChannels);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("CENTRALSIM_WSQ2BMP", WSQ2BMP_PATH);
  server_.setProcessEnvironment(environment);
  server_.start();
  if (!server_.waitForStarted(10000)) throw std::runtime_error("centralsim did not start");
  QByteArray line;
  while (!line.contains('\n')) {
    if (!server_.waitForReadyRead(30000))
      throw std::runtime_error("centralsim printed no ports: " + server_.readAllStandardError().toStdString());
    line += server_.readAllStandardOutput();
  }
  for (const QByteArray& item : line.trimmed().split(' ')) {
    const QList<QByteArray> pair = item.split('=');
    if (pair.size() != 2) continue;
    const int port = pair[1].toInt();
    if (pair[0] == "pop3") pop3 = port;
    if (pair[0] == "pop3s") pop3s = port;
    if (pair[0] == "smtps") smtps = port;
    if (pair[0] == "webs") webs = port;
    if (pair[0] == "imap") imap = port;
    if (pair[0] == "imaps") imaps = port;
    if (pair[0] == "smtp") smtp = port;
    if (pair[0] == "submission") submission = port;
    if (pair[0] == "submissions") submissions = port;
    if (pair[0] == "web") web = port;
  }
}

void CentralSim::stop() {
  if (server_.state() == QProcess::NotRunning) return;
  server_.closeWriteChannel();
  if (!server_.waitForFinished(15000)) {
    server_.terminate();
    if (!server_.waitForFinished(5000)) server_.kill();
    server_.waitForFinished(5000);
  }
}

void CentralSim::restart() {
  stop();
  start();
}

void CentralSim::configure(store::Tdm& dm) const {
  dm.SetAmb("pop3Name", "127.0.0.1");
  dm.SetAmb("pop3Port", QString::number(pop3));
  dm.SetAmb("pop3User", "regional12");
  dm.SetAmb("pop3PwdE", store::Tdm::Complement(kPassword));
  dm.SetAmb("smtpName", "127.0.0.1");
  dm.SetAmb("smtpPort", QString::number(smtp));
  dm.SetAmb("userEmail", "regional12@orq-central.test");
  dm.SetAmb("emailFwd", kForward);
}

QString CentralSim::run(const QStringList& args) const {
  QProcess tool;
  tool.start(kPython, QStringList{CENTRALSIM_PATH} + args);
  if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
    throw std::runtime_error("centralsim " + args.join(' ').toStdString() + ": " +
                             tool.readAllStandardError().toStdString());
  return QString::fromUtf8(tool.readAllStandardOutput());
}

void CentralSim::answer(const QStringList& args) const {
  run(QStringList{"answer", QString::fromStdString(folder_.path().string())} + args);
}

void CentralSim::drop(const QString& subject, const std::vector<std::filesystem::path>& attachments) const {
  QStringList args{"drop", QString::fromStdString(folder_.path().string()), subject};
  for (const auto& file : attachments) args << "--attach" << QString::fromStdString(file.string());
  run(args);
}

void CentralSim::dropRaw(const std::string& message) const {
  const auto path = folder_.path() / "raw.eml";
  writeFile(path, message);
  run({"drop", QString::fromStdString(folder_.path().string()), "-", "--raw", QString::fromStdString(path.string())});
}

void CentralSim::fillMailbox(const std::string& message, int count) const {
  const auto maildir = folder_.path() / "mail" / "regional12";
  struct stat owner {};
  ::stat(maildir.c_str(), &owner);
  const QByteArray text = QByteArray::fromStdString(message);
  for (int n = 1; n <= count; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "%010d.M%06dP%d.centralsim", 1700000000 + n, n, int(::getpid()));
    const auto tmp = maildir / "tmp" / name;
    writeFile(tmp, QByteArray(text).replace("@N@", QByteArray::number(n)).toStdString());
    if (::getuid() == 0 && ::chown(tmp.c_str(), owner.st_uid, owner.st_gid) != 0)
      throw std::runtime_error("cannot give " + tmp.string() + " to the mailbox's owner");
    std::filesystem::rename(tmp, maildir / "new" / name);
  }
}

void CentralSim::deliver(const std::string& message, const QString& folder, bool read, bool deleted) const {
  const auto account = folder_.path() / "mail" / "regional12";
  const auto maildir = folder.isEmpty() ? account : account / ("." + folder.toStdString());
  struct stat owner {};
  ::stat(account.c_str(), &owner);
  for (const char* sub : {"", "cur", "new", "tmp"}) {
    const auto dir = maildir / sub;
    if (std::filesystem::create_directories(dir) && ::getuid() == 0 && ::chown(dir.c_str(), owner.st_uid, owner.st_gid) != 0)
      throw std::runtime_error("cannot give " + dir.string() + " to the mailbox's owner");
  }
  static int delivered = 0;
  const int number = ++delivered;
  const std::string name = std::to_string(1800000000 + number) + ".M" + std::to_string(number) + "P" +
                           std::to_string(::getpid()) + ".centralsim";
  const auto tmp = maildir / "tmp" / name;
  writeFile(tmp, message);
  if (::getuid() == 0 && ::chown(tmp.c_str(), owner.st_uid, owner.st_gid) != 0)
    throw std::runtime_error("cannot give " + tmp.string() + " to the mailbox's owner");
  const std::string flags = std::string(read ? "S" : "") + (deleted ? "T" : "");
  std::filesystem::rename(tmp, flags.empty() ? maildir / "new" / name : maildir / "cur" / (name + ":2," + flags));
}

void CentralSim::removeFolder(const QString& folder) const {
  std::filesystem::remove_all(folder_.path() / "mail" / "regional12" / ("." + folder.toStdString()));
}

void CentralSim::configureImap(store::Tdm& dm) const {
  dm.SetAmb("usaOutlook", "S");
  dm.SetAmb("imapName", "127.0.0.1");
  dm.SetAmb("imapPort", QString::number(imap));
  dm.SetAmb("imapSegur", "N");
  dm.SetAmb("imapUser", "regional12");
  dm.SetAmb("imapPwdE", store::Tdm::Complement(kPassword));
  dm.SetAmb("smtpSubName", "127.0.0.1");
  dm.SetAmb("smtpSubPort", QString::number(submission));
  dm.SetAmb("smtpSubSegur", "N");
}

std::vector<QJsonObject> CentralSim::received() const {
  std::vector<QJsonObject> messages;
  for (const QString& line : run({"received", QString::fromStdString(folder_.path().string())}).split('\n'))
    if (!line.trimmed().isEmpty()) messages.push_back(QJsonDocument::fromJson(line.toUtf8()).object());
  return messages;
}

std::filesystem::path CentralSim::receivedFile(int number, const QString& name) const {
  char stem[16];
  std::snprintf(stem, sizeof stem, "%04d", number);
  return folder_.path() / "received" / stem / name.toStdString();
}

int CentralSim::mailboxCount() const {
  int count = 0;
  for (const char* sub : {"new", "cur"}) {
    const auto dir = folder_.path() / "mail" / "regional12" / sub;
    if (std::filesystem::exists(dir))
      for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++count;
  }
  return count;
}

void CentralSim::killMailbox() const {
  const QJsonObject state =
      QJsonDocument::fromJson(QByteArray::fromStdString(readFile(folder_.path() / "state.json"))).object();
  const int group = state.value("dovecot_group").toInt();
  if (group > 0) ::kill(-group, SIGKILL);
}

void CentralSim::refuseSmtp(bool refuse) const {
  const auto flag = folder_.path() / "refuse-smtp";
  if (refuse) writeFile(flag, "");
  else std::filesystem::remove(flag);
}

void CentralSim::configureWeb(store::Tdm& dm, const QStringList& extraUrls, int timeoutSeconds) const {
  writeFile(dm.folder() / "Vadelo.INI",
            QString("[WebServices]\r\nHost=%1\r\nTimeoutSeconds=%2\r\n").arg(webHost()).arg(timeoutSeconds).toStdString());
  store::DataSet& urls = *dm.url;
  if (!urls.active()) urls.open();
  while (!urls.isEmpty()) {
    urls.first();
    urls.remove();
  }
  int priority = 0;
  for (const QString& base : extraUrls + QStringList{webBase()}) {
    urls.insert();
    urls["N_PRIOR"].setValue(++priority);
    urls["X_URL"].setValue(base);
    urls.post();
  }
}

void CentralSim::setWebData(const QJsonObject& values) const {
  const auto path = folder_.path() / "web.json";
  QJsonObject data = QJsonDocument::fromJson(QByteArray::fromStdString(readFile(path))).object();
  for (auto it = values.begin(); it != values.end(); ++it) data.insert(it.key(), it.value());
  writeFile(path, QJsonDocument(data).toJson().toStdString());
}

void CentralSim::useDemoSlips() const { run({"demo", QString::fromStdString(folder_.path().string())}); }

void CentralSim::webFail(const QString& mode, const QStringList& args) const {
  run(QStringList{"webfail", QString::fromStdString(folder_.path().string()), mode} + args);
}

std::vector<QJsonObject> CentralSim::webRequests() const {
  std::vector<QJsonObject> requests;
  const auto path = folder_.path() / "web-requests.jsonl";
  if (!std::filesystem::exists(path)) return requests;
  for (const QByteArray& line : QByteArray::fromStdString(readFile(path)).split('\n'))
    if (!line.trimmed().isEmpty()) requests.push_back(QJsonDocument::fromJson(line).object());
  return requests;
}

}  // namespace orq::test
