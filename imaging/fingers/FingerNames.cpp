// The names of the ten fingers.
#include "imaging/fingers/FingerNames.h"

namespace orq {

QString NombreDedo(int dedo) {
  static const char* const kNames[10] = {
      "Pulgar Derecho",   "Índice Derecho",   "Medio Derecho",   "Anular Derecho",   "Meñique Derecho",
      "Pulgar Izquierdo", "Índice Izquierdo", "Medio Izquierdo", "Anular Izquierdo", "Meñique Izquierdo"};
  if (dedo < 1 || dedo > 10) return QStringLiteral("Desconocido");
  return QString::fromUtf8(kNames[dedo - 1]);
}

}  // namespace orq
