#include "shell/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>

namespace orq::shell {

SingleInstance::SingleInstance(const std::filesystem::path& folder) {
  const QString canonical = QString::fromStdString(std::filesystem::weakly_canonical(folder).string());
  name_ = "orq-vadelo-" + QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  lock_ = std::make_unique<QLockFile>(QDir::temp().filePath(name_ + ".lock"));
  lock_->setStaleLockTime(0);  // a lock whose process is gone is taken over at once
  first_ = lock_->tryLock(0);
  if (first_) {
    QLocalServer::removeServer(name_);
    server_.listen(name_);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
      while (QLocalSocket* peer = server_.nextPendingConnection()) {
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        emit ShowRequested();
      }
    });
    return;
  }
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (socket.waitForConnected(1000)) {
    socket.write("show");
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
  }
}

SingleInstance::~SingleInstance() {
  server_.close();
  if (first_) lock_->unlock();
}

}  // namespace orq::shell
