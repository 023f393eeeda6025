// generar_codigo: a new GUID without braces and hyphens leaves 32 upper-case hexadecimal
// digits; a generator seeded from the clock picks the start in 0 .. 31 - length.
#include "requests/SecurityCode.h"

#include <QRandomGenerator>
#include <QUuid>
#include <algorithm>

#include "base/Clock.h"

namespace orq::requests {

QString generar_codigo(int length) {
  const QString digits = QUuid::createUuid().toString(QUuid::Id128).toUpper();
  QRandomGenerator random(quint32(Clock::now().toMSecsSinceEpoch()));
  const int offset = random.bounded(std::max(0, 31 - length) + 1);
  return digits.mid(offset, length);
}

}  // namespace orq::requests
