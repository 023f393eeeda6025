#include "exchange/MailServers.h"

#include <chrono>

#include "exchange/MimeMessage.h"
#include "exchange/Pop3Retrieval.h"
#include "exchange/ServerCertificates.h"
#include "vmime/net/pop3/POP3Command.hpp"
#include "vmime/net/pop3/POP3Response.hpp"
#include "vmime/net/pop3/POP3Store.hpp"

namespace orq::exchange::mime {
namespace {

// A read that waits longer than this for the server fails (the mailbox's read time-out).
constexpr auto kReadTimeOut = std::chrono::seconds(60);

class ReadTimeOut : public vmime::net::timeoutHandler {
 public:
  bool isTimeOut() override { return std::chrono::steady_clock::now() - start_ > kReadTimeOut; }
  void resetTimeOut() override { start_ = std::chrono::steady_clock::now(); }
  bool handleTimeOut() override { return false; }  // give up

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class ReadTimeOutFactory : public vmime::net::timeoutHandlerFactory {
 public:
  std::shared_ptr<vmime::net::timeoutHandler> create() override { return std::make_shared<ReadTimeOut>(); }
};

std::shared_ptr<vmime::net::session> newSession() {
  return vmime::net::session::create();
}

}  // namespace

vmime::utility::url serverUrl(const char* protocol, const ServerAddress& server) {
  if (server.port <= 0 || server.port > 65535) throw vmime::exceptions::connection_error("invalid port " + std::to_string(server.port));
  return vmime::utility::url(protocol, toUtf8(server.host), server.port);
}

std::shared_ptr<vmime::net::timeoutHandlerFactory> readTimeOutFactory() { return std::make_shared<ReadTimeOutFactory>(); }

Pop3Link::Pop3Link() = default;

Pop3Link::~Pop3Link() {
  try {
    disconnect();
  } catch (...) {
  }
}

void Pop3Link::connect(const ServerAddress& server) {
  disconnect();
  session_ = newSession();
  vmime::propertySet& properties = session_->getProperties();
  const SecuredService service = SecureService(properties, "store", "pop3", server.security);
  properties[service.prefix + "options.sasl"] = false;
  properties[service.prefix + "options.apop"] = false;
  properties[service.prefix + "auth.username"] = toUtf8(server.user);
  properties[service.prefix + "auth.password"] = toUtf8(server.password);
  auto store = session_->getStore(serverUrl(service.scheme.c_str(), server));
  store->setTimeoutHandlerFactory(readTimeOutFactory());
  TrustServer(*store, server.security, server.officeCaFile);
  store->connect();
  store_ = store;
  inbox_ = store_->getDefaultFolder();
  inbox_->open(vmime::net::folder::MODE_READ_WRITE);
}

void Pop3Link::disconnect() {
  sized_.clear();
  // The store goes first: the inbox then closes without a RSET on a connection that is over.
  if (store_) {
    auto store = std::move(store_);
    store_.reset();
    try {
      if (store->isConnected()) store->disconnect();
    } catch (const vmime::exception&) {
    }
  }
  inbox_.reset();
  session_.reset();
}

void Pop3Link::quit() {
  if (!connected()) throw vmime::exceptions::not_connected();
  auto connection = vmime::dynamicCast<vmime::net::pop3::POP3Store>(store_)->getConnection();
  std::shared_ptr<vmime::net::pop3::POP3Response> response;
  try {
    vmime::net::pop3::POP3Command::QUIT()->send(connection);
    response = vmime::net::pop3::POP3Response::readResponse(connection);
    // The server ends the session after QUIT: the socket is closed here, so that the library
    // does not send a QUIT of its own and wait for its answer (over TLS, where the server's
    // orderly close reads as "nothing yet", that wait would last the whole read time-out).
    connection->getSocket()->disconnect();
  } catch (...) {
    disconnect();
    throw;
  }
  disconnect();
  if (!response->isSuccess()) throw vmime::exceptions::command_error("QUIT", response->getFirstLine());
}

bool Pop3Link::connected() const { return store_ && store_->isConnected() && inbox_; }

int Pop3Link::count() const {
  if (!connected()) throw vmime::exceptions::not_connected();
  return int(inbox_->getMessageCount());
}

std::shared_ptr<vmime::net::message> Pop3Link::message(int number) {
  if (!connected()) throw vmime::exceptions::not_connected();
  return inbox_->getMessage(size_t(number));
}

std::shared_ptr<vmime::net::message> Pop3Link::sizedMessage(int number) {
  auto& known = sized_[number];
  if (!known) {
    auto message = this->message(number);
    inbox_->fetchMessage(message, vmime::net::fetchAttributes::SIZE);
    known = message;
  }
  return known;
}

std::shared_ptr<const vmime::header> Pop3Link::header(int number) {
  const size_t size = sizedMessage(number)->getSize();
  const std::string text =
      retrieveHeader(*vmime::dynamicCast<vmime::net::pop3::POP3Store>(store_)->getConnection(), number, size);
  auto header = std::make_shared<vmime::header>();
  header->parse(text);
  return header;
}

size_t Pop3Link::size(int number) { return sizedMessage(number)->getSize(); }

std::string Pop3Link::retrieve(int number, vmime::utility::progressListener* progress) {
  const size_t size = sizedMessage(number)->getSize();
  return retrieveMessage(*vmime::dynamicCast<vmime::net::pop3::POP3Store>(store_)->getConnection(), number, size, progress);
}

void Pop3Link::markDeleted(int number) {
  if (!connected()) throw vmime::exceptions::not_connected();
  inbox_->deleteMessages(vmime::net::messageSet::byNumber(size_t(number)));
}

void sendOverSmtp(const ServerAddress& server, const QString& envelopeSender, const QStringList& recipients,
                  const std::string& raw, vmime::utility::progressListener* progress) {
  auto session = newSession();
  vmime::propertySet& properties = session->getProperties();
  const SecuredService service = SecureService(properties, "transport", "smtp", server.security);
  properties[service.prefix + "options.need-authentication"] = false;
  auto transport = session->getTransport(serverUrl(service.scheme.c_str(), server));
  transport->setTimeoutHandlerFactory(readTimeOutFactory());
  TrustServer(*transport, server.security, server.officeCaFile);
  sendThrough(*transport, envelopeSender, recipients, raw, progress);
}

void sendThrough(vmime::net::transport& transport, const QString& envelopeSender, const QStringList& recipients,
                 const std::string& raw, vmime::utility::progressListener* progress) {
  vmime::mailboxList to;
  for (const QString& address : recipients) to.appendMailbox(std::make_shared<vmime::mailbox>(toUtf8(address.trimmed())));
  transport.connect();
  try {
    vmime::utility::inputStreamStringAdapter in(raw);
    transport.send(vmime::mailbox(toUtf8(envelopeSender)), to, in, raw.size(), progress);
  } catch (...) {
    try {
      transport.disconnect();
    } catch (const vmime::exception&) {
    }
    throw;
  }
  transport.disconnect();
}

QString causeOf(const std::exception& error) {
  QString cause = QString::fromUtf8(error.what());
  if (const auto* failure = dynamic_cast<const vmime::exception*>(&error)) {
    for (const vmime::exception* other = failure->other(); other; other = other->other())
      cause += ": " + QString::fromUtf8(other->what());
  }
  return cause.simplified();
}

}  // namespace orq::exchange::mime
