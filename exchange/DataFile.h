// The data files exchanged with the central office ("[DATA]" followed by key=value lines):
// writing one exactly as the central office reads it (CR LF after every line, Windows-1252,
// no quoting), and reading one as an INI file's [DATA] section, forgiving whatever the
// file holds: an unreadable value reads as missing, never as an error.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <utility>
#include <vector>

namespace orq::exchange {

using DataLines = std::vector<std::pair<QString, QString>>;

// "[DATA]" and the lines in order. A character the code page cannot hold is written as "?".
QByteArray DataFileBytes(const DataLines& lines);

class DataFileValues {
 public:
  // Keys are matched without regard to case, values trimmed of surrounding blanks.
  static DataFileValues parse(const QByteArray& bytes);
  // The text of a key; empty when missing.
  QString text(const QString& key) const;
  // A decimal integer; 0 when missing or malformed.
  int integer(const QString& key) const;
  bool has(const QString& key) const { return values_.contains(key.toLower()); }

 private:
  QMap<QString, QString> values_;  // lower-case key → value
};

}  // namespace orq::exchange
