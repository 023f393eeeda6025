// HttpCli: the HTTP client of the central status pages. It presents itself as the old
// browser component the central office's pages were written for (agent and accept headers),
// never answers from a cache, and goes through the office's proxy when one is set.
#pragma once

#include <QByteArray>
#include <QString>

#include "exchange/web/HttpTransfer.h"

namespace orq::exchange::web {

class HttpCli {
 public:
  static constexpr const char* Agent = "Mozilla/3.0 (compatible)";
  static constexpr const char* Accept = "image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*";

  // Empty host: no proxy. An empty or non-numeric port means "80".
  void SetProxy(const QString& host, const QString& port, const QString& user, const QString& password);
  void SetTimeout(int seconds) { timeoutSeconds_ = seconds; }
  // The office's certificate authority for pages over HTTPS (besides the system's); may be empty.
  void SetOfficeCaFile(const QString& file) { officeCaFile_ = file; }

  // GET into `body`; false with the cause in `error` when no page came back (a status other
  // than 200 is a failure too).
  bool Get(const QString& url, QByteArray& body, QString& error) const;

 private:
  std::optional<QNetworkProxy> proxy_;
  int timeoutSeconds_ = 30;
  QString officeCaFile_;
};

}  // namespace orq::exchange::web
