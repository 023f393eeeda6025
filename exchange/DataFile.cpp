#include "exchange/DataFile.h"

#include <QRegularExpression>
#include <QStringList>

#include "base/Cp1252.h"

namespace orq::exchange {
namespace {

std::string toCp1252(const QString& text) {
  std::string out;
  for (const QChar c : text) {
    const auto byte = utf8ToCp1252(QString(c).toStdString());
    out += byte ? *byte : std::string("?");
  }
  return out;
}

}  // namespace

QByteArray DataFileBytes(const DataLines& lines) {
  std::string text = "[DATA]\r\n";
  for (const auto& [key, value] : lines) text += toCp1252(key) + "=" + toCp1252(value) + "\r\n";
  return QByteArray::fromStdString(text);
}

DataFileValues DataFileValues::parse(const QByteArray& bytes) {
  DataFileValues file;
  const QString text = QString::fromStdString(cp1252ToUtf8(std::string_view(bytes.constData(), size_t(bytes.size()))));
  bool inData = false;
  for (QString line : text.split(QRegularExpression("\r\n|\r|\n"))) {
    line = line.trimmed();
    if (line.startsWith('[')) {
      const qsizetype close = line.indexOf(']');
      inData = close > 0 && line.mid(1, close - 1).trimmed().compare("DATA", Qt::CaseInsensitive) == 0;
      continue;
    }
    if (!inData) continue;
    const qsizetype equals = line.indexOf('=');
    if (equals <= 0) continue;
    const QString key = line.left(equals).trimmed().toLower();
    if (!key.isEmpty() && !file.values_.contains(key)) file.values_.insert(key, line.mid(equals + 1).trimmed());
  }
  return file;
}

QString DataFileValues::text(const QString& key) const { return values_.value(key.toLower()); }

int DataFileValues::integer(const QString& key) const {
  bool isNumber = false;
  const int value = text(key).toInt(&isNumber, 10);
  return isNumber ? value : 0;
}

}  // namespace orq::exchange
