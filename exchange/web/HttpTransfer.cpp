#include "exchange/web/HttpTransfer.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include "base/Blocking.h"
#include "exchange/web/WebTrust.h"

namespace orq::exchange::web {
namespace {

QString tooLarge() {
  return QString("La respuesta del servidor supera el tamaño admitido (%1 MB)").arg(kMaxAnswerBytes / (1024 * 1024));
}

// Runs on the worker thread: everything network lives and dies here.
HttpAnswer transfer(const HttpCall& call) {
  const QUrl url(call.url);
  if (!url.isValid() || (url.scheme() != "http" && url.scheme() != "https"))
    throw WebError("Dirección no válida: " + call.url);
  QNetworkAccessManager manager;
  manager.setProxy(call.proxy.value_or(QNetworkProxy(QNetworkProxy::NoProxy)));
  manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
  request.setTransferTimeout(call.timeoutSeconds * 1000);
  for (const auto& [name, value] : call.headers) request.setRawHeader(name, value);
  if (url.scheme() == "https") request.setSslConfiguration(WebTlsConfiguration(call.officeCaFile));
  QNetworkReply* reply = manager.sendCustomRequest(request, call.method, call.body);
  HttpAnswer answer;
  QString failure;
  // Verification failed: the reply ends without sending the request.
  QObject::connect(reply, &QNetworkReply::sslErrors, reply, [&](const QList<QSslError>& errors) {
    if (failure.isEmpty()) failure = WebCertificateRefusal(errors, url.host());
  });
  QEventLoop loop;
  QTimer whole;
  whole.setSingleShot(true);
  QObject::connect(&whole, &QTimer::timeout, &loop, [&] {
    failure = QString("El servidor no respondió en %1 segundos").arg(call.timeoutSeconds * 4);
    reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
    if (!failure.isEmpty()) return;
    if (answer.body.size() + reply->bytesAvailable() > kMaxAnswerBytes) {
      failure = tooLarge();
      reply->abort();
      return;
    }
    answer.body += reply->readAll();
  });
  QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (failure.isEmpty() && length.isValid() && length.toLongLong() > kMaxAnswerBytes) {
      failure = tooLarge();
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  whole.start(call.timeoutSeconds * 4000);
  if (!reply->isFinished()) loop.exec();
  if (failure.isEmpty() && reply->bytesAvailable() > 0) {
    if (answer.body.size() + reply->bytesAvailable() > kMaxAnswerBytes) failure = tooLarge();
    else answer.body += reply->readAll();
  }
  answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
  const QNetworkReply::NetworkError error = reply->error();
  const QString errorText = reply->errorString();
  delete reply;
  if (!failure.isEmpty()) throw WebError(failure);
  if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError)
    throw WebError(QString("El servidor no respondió en %1 segundos").arg(call.timeoutSeconds));
  if (answer.status == 0 || error == QNetworkReply::ProxyAuthenticationRequiredError) throw WebError(errorText);
  return answer;
}

}  // namespace

HttpAnswer httpTransfer(const HttpCall& call) {
  HttpAnswer answer;
  runBlocking([&] { answer = transfer(call); });
  return answer;
}

}  // namespace orq::exchange::web
