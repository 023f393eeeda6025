// The SOAP 1.1 client of the central office's services, document/literal: the body element
// is the operation in the service's namespace with one child per parameter, the SOAPAction
// header is the namespace followed by the operation, everything UTF-8. A new client for
// every call, straight to the address (no description is fetched).
//
// An answer is read with QXmlStreamReader: the operation's response element and its
// children by local name, or the fault's text. Anything else (not XML, not a SOAP answer,
// an HTML page, an empty body) is an error with its own message.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include "exchange/web/HttpTransfer.h"
#include "exchange/web/WebSite.h"

namespace orq::exchange::web {

using SoapParameters = QList<QPair<QString, QString>>;

// The outputs of one operation by their element names (the result and any out parameter).
using SoapOutputs = QMap<QString, QString>;

QByteArray SoapEnvelope(const QString& nameSpace, const QString& operation, const SoapParameters& parameters);

// Reads the answer to `operation`; throws WebError with the fault's text or what is wrong.
SoapOutputs ParseSoapAnswer(const QByteArray& body, const QString& operation);

class SoapClient {
 public:
  SoapClient(const WebSite& site, QString path);

  SoapOutputs Call(const QString& operation, const SoapParameters& parameters) const;
  // The operation's `<operation>Result`: empty when the answer has none (xsi:nil or absent).
  QString Result(const QString& operation, const SoapParameters& parameters) const;
  // The result as a whole number; a text that is not one is an error.
  qint64 NumberResult(const QString& operation, const SoapParameters& parameters) const;

  QString Url() const { return site_.host + path_; }

 private:
  WebSite site_;
  QString path_;
};

}  // namespace orq::exchange::web
