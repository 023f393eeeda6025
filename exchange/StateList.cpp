#include "exchange/StateList.h"

#include <QRegularExpression>
#include <QStringList>

namespace orq::exchange {

std::optional<StateLine> ParseStateLine(const QString& rawLine) {
  const QString line = rawLine.trimmed();
  if (line.isEmpty()) return std::nullopt;
  const qsizetype semicolon = line.indexOf(';');
  if (semicolon <= 0) return std::nullopt;
  bool isNumber = false;
  StateLine result;
  result.number = line.left(semicolon).trimmed().toInt(&isNumber);
  if (!isNumber || result.number <= 0) return std::nullopt;
  const qsizetype bar = line.indexOf('|');
  if (bar >= 3 && bar > semicolon) result.state = line.mid(semicolon + 1, bar - semicolon - 1);
  if (bar >= 0 && bar < line.size() - 1) result.fileNumber = line.mid(bar + 1);
  return result;
}

StateList ParseStateList(const QString& text) {
  StateList list;
  if (text.contains("NO_HAY_PEDIDOS")) {
    list.kind = StateList::Kind::NoRequests;
    return list;
  }
  if (text.contains("Error 404")) {
    list.kind = StateList::Kind::ServiceFailed;
    return list;
  }
  for (const QString& line : text.split(QRegularExpression("\r\n|\n")))
    if (auto parsed = ParseStateLine(line)) list.lines.push_back(*parsed);
  return list;
}

}  // namespace orq::exchange
