// The central office simulator (tools/centralsim) for one test: started on free loopback
// ports in a folder of its own, its real Dovecot as the office mailbox and its SMTP server as
// the central address; stopped (with every server it started) when the object goes, and also
// when the test process dies, since the simulator ends as soon as its standard input closes.
#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <optional>
#include <vector>

#include "store/UdmReg.h"
#include "tests/support/TempFolder.h"

namespace orq::test {

class CentralSim {
 public:
  // The certificate chain and key (PEM) of every server, which then offers STARTTLS (STLS)
  // and a TLS port of its own too; without it the simulator speaks no TLS.
  struct Tls {
    std::filesystem::path certificate, key;
  };
  // What the IMAP side leaves out: capabilities, as older servers do; the trash folder, made
  // only when asked for (as Debian's own Dovecot has it) or not there at all.
  enum class ImapLacks { Nothing, Move, UidplusAndMove, MadeTrash, Trash };
  // With `tls` every server offers STARTTLS too, and TLS on a port of its own.
  explicit CentralSim(std::optional<Tls> tls = std::nullopt, ImapLacks lacks = ImapLacks::Nothing);
  ~CentralSim();
  CentralSim(const CentralSim&) = delete;
  CentralSim& operator=(const CentralSim&) = delete;

  // Points the installation's mail account at the simulator (the settings the account
  // window stores) with the forwarding address kForward.
  void configure(store::Tdm& dm) const;

  // `centralsim answer DIR ARGS...`: one answer dropped into the office mailbox.
  void answer(const QStringList& args) const;
  // `centralsim drop DIR SUBJECT [--attach FILE]...`.
  void drop(const QString& subject, const std::vector<std::filesystem::path>& attachments = {}) const;
  // A whole message, dropped as it is.
  void dropRaw(const std::string& message) const;
  // `count` copies of a whole message delivered at once (no process per message), each with
  // "@N@" in its text replaced by its number 1…count.
  void fillMailbox(const std::string& message, int count) const;
  // A whole message put straight into a folder of the office mailbox ("" the inbox, "Trash"),
  // read when `read` and marked deleted when `deleted`, as the clerk's desktop mail client
  // would leave it.
  void deliver(const std::string& message, const QString& folder = {}, bool read = false, bool deleted = false) const;
  // A folder of the office mailbox ("Trash") removed from the server's disk with its messages,
  // as the clerk's client deleting it would; the server makes it anew when it is next used.
  void removeFolder(const QString& folder) const;
  // Points the installation's desktop-mail-client account at the simulator's IMAP side and
  // its submission server, and turns that mode on.
  void configureImap(store::Tdm& dm) const;
  // What the central address received, oldest first.
  std::vector<QJsonObject> received() const;
  // A received message's attachment file.
  std::filesystem::path receivedFile(int number, const QString& name) const;
  // Messages in the office mailbox now.
  int mailboxCount() const;
  // Kills every Dovecot process at once, as a crash of the server would.
  void killMailbox() const;
  // Starts the simulator again on the same folder (the mailbox keeps its messages).
  void restart();
  // The SMTP server refuses every message while set.
  void refuseSmtp(bool refuse) const;

  // The web side: the installation's web services and status pages pointed at it (Vadelo.INI
  // and the url table, with `extraUrls` first), with a short time-out; over HTTPS when the
  // simulator speaks TLS.
  void configureWeb(store::Tdm& dm, const QStringList& extraUrls = {}, int timeoutSeconds = 3) const;
  // Keys of the web side's data file replaced (slips, procedures, states, ...).
  void setWebData(const QJsonObject& values) const;
  // `centralsim demo DIR`: the demo's payment slips, paid three days before today.
  void useDemoSlips() const;
  // `centralsim webfail DIR MODE ARGS...`; "off" ends the failure.
  void webFail(const QString& mode, const QStringList& args = {}) const;
  // What the web side received, oldest first (method, path, soapaction, body, ...).
  std::vector<QJsonObject> webRequests() const;
  QString webHost() const {
    return tls_ ? QString("https://127.0.0.1:%1").arg(webs) : QString("http://127.0.0.1:%1").arg(web);
  }
  QString webBase() const { return webHost() + "/orq/"; }

  // submission: SMTP with the account's login; the "s" ports: the same over TLS (0 without `tls`)
  int pop3 = 0, pop3s = 0, imap = 0, imaps = 0, smtp = 0, smtps = 0, submission = 0, submissions = 0, web = 0,
      webs = 0;
  static constexpr const char* kForward = "reenvios@orq-central.test";
  static constexpr const char* kPassword = "secreto";

 private:
  void start();
  void stop();
  QString run(const QStringList& args) const;

  TempFolder folder_;
  std::optional<Tls> tls_;
  ImapLacks lacks_ = ImapLacks::Nothing;
  QProcess server_;
};

}  // namespace orq::test
