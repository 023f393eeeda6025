#include "exchange/web/SoapClient.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace orq::exchange::web {
namespace {

const QString kEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";

// The text of the element the reader stands on, whatever markup it holds (a nested element
// counts as an error of the answer: the services return plain values).
QString elementText(QXmlStreamReader& xml) {
  return xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
}

[[noreturn]] void invalid(const QString& what) { throw WebError("Respuesta SOAP no válida: " + what); }

SoapOutputs readFault(QXmlStreamReader& xml) {
  QString code, text;
  while (xml.readNextStartElement()) {
    if (xml.name() == u"faultcode") code = elementText(xml);
    else if (xml.name() == u"faultstring") text = elementText(xml);
    else xml.skipCurrentElement();
  }
  if (xml.hasError()) invalid(xml.errorString());
  throw WebError("Error del servicio" + (code.isEmpty() ? QString() : " (" + code + ")") + ": " + text);
}

SoapOutputs readResponse(QXmlStreamReader& xml) {
  SoapOutputs outputs;
  while (xml.readNextStartElement()) {
    const QString name = xml.name().toString();
    const bool nil = xml.attributes().value("http://www.w3.org/2001/XMLSchema-instance", "nil") == u"true";
    const QString text = elementText(xml);
    if (!outputs.contains(name)) outputs.insert(name, nil ? QString() : text);
  }
  if (xml.hasError()) invalid(xml.errorString());
  return outputs;
}

}  // namespace

QByteArray SoapEnvelope(const QString& nameSpace, const QString& operation, const SoapParameters& parameters) {
  QByteArray out;
  QXmlStreamWriter xml(&out);
  xml.writeStartDocument();
  xml.writeNamespace(kEnvelopeNs, "soap");
  xml.writeStartElement(kEnvelopeNs, "Envelope");
  xml.writeStartElement(kEnvelopeNs, "Body");
  // The operation declares the service's namespace as its default, for itself and its children.
  xml.writeStartElement(operation);
  xml.writeDefaultNamespace(nameSpace);
  for (const auto& [name, value] : parameters) xml.writeTextElement(name, value);
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeEndDocument();
  return out;
}

SoapOutputs ParseSoapAnswer(const QByteArray& body, const QString& operation) {
  if (body.trimmed().isEmpty()) throw WebError("El servicio devolvió una respuesta vacía");
  QXmlStreamReader xml(body);
  if (!xml.readNextStartElement()) invalid(xml.hasError() ? xml.errorString() : "sin elementos");
  if (xml.name() != u"Envelope" || xml.namespaceUri() != kEnvelopeNs) invalid("falta el sobre SOAP");
  while (xml.readNextStartElement()) {
    if (xml.name() != u"Body" || xml.namespaceUri() != kEnvelopeNs) {
      xml.skipCurrentElement();
      continue;
    }
    while (xml.readNextStartElement()) {
      if (xml.name() == u"Fault" && xml.namespaceUri() == kEnvelopeNs) readFault(xml);
      if (xml.name() == QString(operation + "Response")) return readResponse(xml);
      xml.skipCurrentElement();
    }
    break;
  }
  invalid(xml.hasError() ? xml.errorString() : "falta " + operation + "Response");
}

SoapClient::SoapClient(const WebSite& site, QString path) : site_(site), path_(std::move(path)) {}

SoapOutputs SoapClient::Call(const QString& operation, const SoapParameters& parameters) const {
  HttpCall call;
  call.url = Url();
  call.method = "POST";
  call.body = SoapEnvelope(site_.nameSpace, operation, parameters);
  call.headers = {{"Content-Type", "text/xml; charset=utf-8"},
                  {"SOAPAction", '"' + (site_.nameSpace + operation).toUtf8() + '"'}};
  call.timeoutSeconds = site_.timeoutSeconds;
  call.officeCaFile = site_.officeCaFile;
  call.proxy = site_.proxy;
  const HttpAnswer answer = httpTransfer(call);
  const bool xml = answer.contentType.contains("xml");
  // A fault comes with status 500 and a SOAP body; any other failure status is the server's.
  if (answer.status != 200 && !(answer.status == 500 && xml))
    throw WebError(QString("El servidor respondió HTTP %1").arg(answer.status));
  if (!answer.body.trimmed().isEmpty() && !xml)
    throw WebError("El servidor no devolvió XML (" + QString::fromLatin1(answer.contentType) + ")");
  return ParseSoapAnswer(answer.body, operation);
}

QString SoapClient::Result(const QString& operation, const SoapParameters& parameters) const {
  return Call(operation, parameters).value(operation + "Result");
}

qint64 SoapClient::NumberResult(const QString& operation, const SoapParameters& parameters) const {
  const QString text = Result(operation, parameters);
  bool isNumber = false;
  const qint64 number = text.trimmed().toLongLong(&isNumber);
  if (!isNumber) throw WebError("Respuesta SOAP no válida: \"" + text.left(40) + "\" no es un número");
  return number;
}

}  // namespace orq::exchange::web
