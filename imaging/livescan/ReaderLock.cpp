// The lock of a reader (see ReaderLock.h).
#include "imaging/livescan/ReaderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace orq::imaging {

ReaderLock::ReaderLock(const QString& key) {
  const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
  const QByteArray file = QFile::encodeName(QDir::temp().filePath("orq-lector-" + QString::fromLatin1(digest) + ".lock"));
  fd_ = ::open(file.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    ours_ = true;
    return;
  }
  ours_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
  if (!ours_) {
    ::close(fd_);
    fd_ = -1;
  }
}

ReaderLock::~ReaderLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace orq::imaging
