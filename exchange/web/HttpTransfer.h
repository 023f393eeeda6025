// One HTTP exchange with the central office's web server, as every web call of the program
// makes it: a fresh network access manager on a worker thread while the window repaints
// (base/Blocking.h), bounded in time and in the size of the answer it keeps. Answers of
// every HTTP status come back to the caller; only a transfer that gets no answer at all
// (refused, unreachable, cut, timed out, too large, refused by the proxy, a server certificate
// the office's policy refuses) throws WebError. HTTPS goes through the proxy with CONNECT.
#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QPair>
#include <QString>
#include <optional>
#include <stdexcept>

namespace orq::exchange::web {

class WebError : public std::runtime_error {
 public:
  explicit WebError(const QString& text) : std::runtime_error(text.toStdString()) {}
  QString text() const { return QString::fromStdString(what()); }
};

// Nothing the program asks for comes near this: a state list of 300 000 requests fits.
inline constexpr qint64 kMaxAnswerBytes = 8 * 1024 * 1024;

struct HttpCall {
  QString url;
  QByteArray method = "GET";
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
  std::optional<QNetworkProxy> proxy;  // empty: no proxy
  QString officeCaFile;                // trusted over HTTPS besides the system's roots; may be empty
  int timeoutSeconds = 30;             // of silence; the whole call gets four times this
};

struct HttpAnswer {
  int status = 0;
  QByteArray contentType;
  QByteArray body;
};

HttpAnswer httpTransfer(const HttpCall& call);

}  // namespace orq::exchange::web
