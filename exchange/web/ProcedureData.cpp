#include "exchange/web/ProcedureData.h"

namespace orq::exchange::web {

QStringList SplitProcedureData(const QString& reply) {
  QStringList items;
  qsizetype start = 0;
  for (qsizetype bar = reply.indexOf('|'); bar >= 0; bar = reply.indexOf('|', start)) {
    items.append(reply.mid(start, bar - start));
    start = bar + 1;
  }
  return items;
}

std::optional<QString> ProcedureValue(const QStringList& items, const QString& name) {
  for (const QString& item : items) {
    const qsizetype equals = item.indexOf('=');
    if (equals >= 0 && QStringView(item).left(equals) == name) return item.mid(equals + 1);
  }
  return std::nullopt;
}

}  // namespace orq::exchange::web
