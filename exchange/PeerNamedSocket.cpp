#include "exchange/PeerNamedSocket.h"

#include <vmime/platform.hpp>

namespace orq::exchange {
namespace {

// VMime's own socket (its class is not exported, so it is wrapped, not derived from), with the
// peer's name as it was given to connect().
class PeerNamedSocket : public vmime::net::socket {
 public:
  explicit PeerNamedSocket(std::shared_ptr<vmime::net::socket> socket) : socket_(std::move(socket)) {}

  void connect(const vmime::string& address, const vmime::port_t port) override {
    address_ = address;
    socket_->connect(address, port);
  }
  const vmime::string getPeerName() const override { return address_; }

  void disconnect() override { socket_->disconnect(); }
  bool isConnected() const override { return socket_->isConnected(); }
  bool waitForRead(const int msecs) override { return socket_->waitForRead(msecs); }
  bool waitForWrite(const int msecs) override { return socket_->waitForWrite(msecs); }
  void receive(vmime::string& buffer) override { socket_->receive(buffer); }
  size_t receiveRaw(vmime::byte_t* buffer, const size_t count) override { return socket_->receiveRaw(buffer, count); }
  void send(const vmime::string& buffer) override { socket_->send(buffer); }
  void send(const char* text) override { socket_->send(text); }
  void sendRaw(const vmime::byte_t* buffer, const size_t count) override { socket_->sendRaw(buffer, count); }
  size_t sendRawNonBlocking(const vmime::byte_t* buffer, const size_t count) override {
    return socket_->sendRawNonBlocking(buffer, count);
  }
  size_t getBlockSize() const override { return socket_->getBlockSize(); }
  unsigned int getStatus() const override { return socket_->getStatus(); }
  const vmime::string getPeerAddress() const override { return socket_->getPeerAddress(); }
  std::shared_ptr<vmime::net::timeoutHandler> getTimeoutHandler() override { return socket_->getTimeoutHandler(); }
  void setTracer(std::shared_ptr<vmime::net::tracer> tracer) override { socket_->setTracer(std::move(tracer)); }
  std::shared_ptr<vmime::net::tracer> getTracer() override { return socket_->getTracer(); }

 private:
  std::shared_ptr<vmime::net::socket> socket_;
  vmime::string address_;
};

class Factory : public vmime::net::socketFactory {
 public:
  std::shared_ptr<vmime::net::socket> create() override { return create(nullptr); }
  std::shared_ptr<vmime::net::socket> create(std::shared_ptr<vmime::net::timeoutHandler> handler) override {
    return std::make_shared<PeerNamedSocket>(vmime::platform::getHandler()->getSocketFactory()->create(handler));
  }
};

}  // namespace

std::shared_ptr<vmime::net::socketFactory> PeerNamedSocketFactory() {
  static const auto factory = std::make_shared<Factory>();
  return factory;
}

}  // namespace orq::exchange
