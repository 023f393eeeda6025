// The two mail servers the regional office talks to, through VMime: the POP3 mailbox (one
// connection with its open inbox, kept between calls) and the SMTP server (one connection per
// message), each plain, over STARTTLS or over TLS as its account says (ServerCertificates).
// No authentication towards SMTP; POP3 logs in with USER and PASS. Every call blocks; the
// transport runs them off the user-interface thread. Internal to the transport.
#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <string>
#include <vmime/vmime.hpp>

#include "exchange/MailSecurity.h"

namespace orq::exchange::mime {

struct ServerAddress {
  QString host;
  int port = 0;
  QString user;
  QString password;
  MailSecurity security = MailSecurity::None;
  QString officeCaFile;  // trusted besides the system's roots; may be empty
};

class Pop3Link {
 public:
  Pop3Link();
  ~Pop3Link();
  // Logs in and opens the inbox (STAT); a previous connection is closed first.
  void connect(const ServerAddress& server);
  // Drops the connection (QUIT when it is alive); any failure is ignored.
  void disconnect();
  // QUIT, which makes the deletions marked so far final; throws when the server does not
  // confirm it (the deletions then did not happen). The connection is gone afterwards.
  void quit();
  bool connected() const;
  int count() const;                                      // as STAT said at the connection
  std::shared_ptr<const vmime::header> header(int number);  // TOP n 0
  size_t size(int number);                                // LIST n
  std::string retrieve(int number, vmime::utility::progressListener* progress);  // RETR n
  void markDeleted(int number);                           // DELE n

 private:
  std::shared_ptr<vmime::net::message> message(int number);
  // The message with its size asked once per connection (LIST n).
  std::shared_ptr<vmime::net::message> sizedMessage(int number);
  std::shared_ptr<vmime::net::session> session_;
  std::shared_ptr<vmime::net::store> store_;
  std::shared_ptr<vmime::net::folder> inbox_;
  std::map<int, std::shared_ptr<vmime::net::message>> sized_;
};

// Sends one generated message to the recipients over a fresh SMTP connection, closed after.
void sendOverSmtp(const ServerAddress& server, const QString& envelopeSender, const QStringList& recipients,
                  const std::string& raw, vmime::utility::progressListener* progress);

// Sends one generated message over a transport set up by the caller: connects, sends and
// disconnects (also after a failure, which is then thrown).
void sendThrough(vmime::net::transport& transport, const QString& envelopeSender, const QStringList& recipients,
                 const std::string& raw, vmime::utility::progressListener* progress);

// The address of a server for the library; a port out of range is refused.
vmime::utility::url serverUrl(const char* protocol, const ServerAddress& server);
// Reads that wait longer than a minute for the server fail.
std::shared_ptr<vmime::net::timeoutHandlerFactory> readTimeOutFactory();

// The cause of a failure as one line of text.
QString causeOf(const std::exception& error);

}  // namespace orq::exchange::mime
