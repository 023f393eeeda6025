#include "exchange/web/HttpCli.h"

#include "exchange/web/OfficeProxy.h"

namespace orq::exchange::web {

void HttpCli::SetProxy(const QString& host, const QString& port, const QString& user, const QString& password) {
  proxy_ = OfficeProxy{host, port, user, password}.network();
}

bool HttpCli::Get(const QString& url, QByteArray& body, QString& error) const {
  HttpCall call;
  call.url = url;
  call.headers = {{"User-Agent", Agent}, {"Accept", Accept}, {"Cache-Control", "no-cache"}, {"Pragma", "no-cache"}};
  call.proxy = proxy_;
  call.timeoutSeconds = timeoutSeconds_;
  call.officeCaFile = officeCaFile_;
  try {
    const HttpAnswer answer = httpTransfer(call);
    if (answer.status != 200) {
      error = QString("El servidor respondió HTTP %1").arg(answer.status);
      return false;
    }
    body = answer.body;
    return true;
  } catch (const WebError& e) {
    error = e.text();
    return false;
  }
}

}  // namespace orq::exchange::web
