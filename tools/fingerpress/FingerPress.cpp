// One finger on the virtual image reader: a connection per image, taken when the reader
// closes it (see FingerPress.h for why).
#include "tools/fingerpress/FingerPress.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "imaging/fingers/BitmapUtil.h"

namespace orq::fingerpress {
namespace {

class Socket {
 public:
  Socket() : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

QString systemError(const QString& what) { return what + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)); }

int remainingMs(const QElapsedTimer& clock, int timeoutMs) { return std::max(0, timeoutMs - int(clock.elapsed())); }

// Waits until the socket is ready for `events`; false when the time is up.
bool waitFor(int fd, short events, const QElapsedTimer& clock, int timeoutMs) {
  pollfd entry{fd, events, 0};
  for (;;) {
    const int ready = ::poll(&entry, 1, remainingMs(clock, timeoutMs));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

QString sendAll(int fd, const char* data, size_t size, const QElapsedTimer& clock, int timeoutMs) {
  while (size > 0) {
    if (!waitFor(fd, POLLOUT, clock, timeoutMs)) return QStringLiteral("the reader did not take the image in time");
    const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return systemError(QStringLiteral("sending the image"));
    }
    data += sent;
    size -= size_t(sent);
  }
  return {};
}

// Reads until the reader closes the connection.
QString awaitClose(int fd, const QElapsedTimer& clock, int timeoutMs) {
  char discard[64];
  for (;;) {
    if (!waitFor(fd, POLLIN, clock, timeoutMs)) return QStringLiteral("the reader did not take the image in time");
    const ssize_t got = ::recv(fd, discard, sizeof discard, MSG_DONTWAIT);
    if (got == 0) return {};
    if (got < 0 && errno != EINTR && errno != EAGAIN) {
      if (errno == ECONNRESET) return {};
      return systemError(QStringLiteral("waiting for the reader"));
    }
  }
}

}  // namespace

QString pressFinger(const QString& socketPath, const FingerImage& image, int timeoutMs) {
  if (image.width <= 0 || image.height <= 0 || image.width > kMaxSide || image.height > kMaxSide)
    return QStringLiteral("the image is %1 x %2 pixels; the reader takes 1 to %3 a side")
        .arg(image.width).arg(image.height).arg(kMaxSide);
  if (image.pixels.size() != size_t(image.width) * size_t(image.height))
    return QStringLiteral("the image holds %1 bytes, not width x height").arg(image.pixels.size());
  const QByteArray path = QFile::encodeName(socketPath);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.isEmpty() || size_t(path.size()) >= sizeof address.sun_path)
    return QStringLiteral("the socket path is empty or too long: ") + socketPath;
  std::memcpy(address.sun_path, path.constData(), size_t(path.size()));

  Socket socket;
  if (socket.fd() < 0) return systemError(QStringLiteral("creating a socket"));
  if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    return systemError(QStringLiteral("no reader listens at ") + socketPath);
  QElapsedTimer clock;
  clock.start();
  const int32_t shape[2] = {image.width, image.height};
  QString failure = sendAll(socket.fd(), reinterpret_cast<const char*>(shape), sizeof shape, clock, timeoutMs);
  if (failure.isEmpty())
    failure = sendAll(socket.fd(), reinterpret_cast<const char*>(image.pixels.data()), image.pixels.size(), clock, timeoutMs);
  if (!failure.isEmpty()) return failure;
  if (::shutdown(socket.fd(), SHUT_WR) != 0) return systemError(QStringLiteral("finishing the image"));
  return awaitClose(socket.fd(), clock, timeoutMs);
}

std::future<QString> pressFingerInBackground(const QString& socketPath, FingerImage image, int timeoutMs) {
  return std::async(std::launch::async, [socketPath, image = std::move(image), timeoutMs] {
    return pressFinger(socketPath, image, timeoutMs);
  });
}

FingerImage greyImage(const QImage& image) {
  FingerImage grey;
  grey.width = image.width();
  grey.height = image.height();
  grey.pixels = greyPixels(image);
  return grey;
}

std::optional<FingerImage> readImageFile(const QString& file, QString& error) {
  if (QFileInfo(file).suffix().compare(QLatin1String("raw"), Qt::CaseInsensitive) == 0) {
    QFile raw(file);
    if (!raw.open(QIODevice::ReadOnly)) {
      error = QStringLiteral("cannot read %1: %2").arg(file, raw.errorString());
      return std::nullopt;
    }
    const qint64 size = raw.size();
    const auto side = qint64(std::llround(std::sqrt(double(size))));
    if (size <= 0 || side * side != size || side > kMaxSide) {
      error = QStringLiteral("%1: a .raw image must be square, 1 to %2 pixels a side").arg(file).arg(kMaxSide);
      return std::nullopt;
    }
    const QByteArray bytes = raw.readAll();
    if (bytes.size() != size) {
      error = QStringLiteral("cannot read %1: %2").arg(file, raw.errorString());
      return std::nullopt;
    }
    return FingerImage{int(side), int(side), std::vector<uint8_t>(bytes.begin(), bytes.end())};
  }
  QImage image;
  if (!image.load(file) || image.isNull()) {
    error = QStringLiteral("cannot read %1 as an image").arg(file);
    return std::nullopt;
  }
  return greyImage(image);
}

FingerImage syntheticFinger(int n) {
  static const fingergen::Pattern patterns[] = {fingergen::Pattern::LeftLoop, fingergen::Pattern::Whorl,
                                                fingergen::Pattern::RightLoop, fingergen::Pattern::Arch};
  fingergen::FingerSpec spec;
  spec.pattern = patterns[unsigned(n) % 4];
  spec.seed = uint64_t(uint32_t(n)) + 1;
  return fingergen::generateFinger(spec);
}

}  // namespace orq::fingerpress
