#include "store/AnswerTitle.h"

#include <QRegularExpression>
#include <QStringList>

namespace orq::store {

QString AnswerTitle(const DataSet& request) {
  QStringList parts{"Contestación", QString("%1-%2").arg(request["C_PED"].asInteger()).arg(request["C_REG"].asInteger())};
  for (const char* name : {"X_APE1", "X_APE2", "X_NOM1"}) {
    const QString part = request[name].asString().trimmed();
    if (!part.isEmpty()) parts << part;
  }
  static const QRegularExpression notInFileNames(R"([/\\:*?"<>|\x00-\x1f])");
  return parts.join(' ').remove(notInFileNames).simplified();
}

}  // namespace orq::store
