// The reader notices for the clerk (see ReaderNotices.h).
#include "imaging/livescan/ReaderNotices.h"

#include <QTime>
#include <algorithm>

namespace orq::imaging {

namespace {

// libfprint's codes, repeated here so that this file needs none of its headers.
enum Retry { kTooShort = 1, kCenterFinger = 2, kRemoveFinger = 3 };
enum Error { kNotSupported = 1, kBusy = 4, kRemoved = 10 };

}  // namespace

QString textoReintento(int codigo) {
  switch (codigo) {
    case kTooShort: return QStringLiteral("Lectura incompleta: apoye el dedo otra vez, más tiempo");
    case kCenterFinger: return QStringLiteral("Centre el dedo en el lector y apóyelo otra vez");
    case kRemoveFinger: return QStringLiteral("Retire el dedo del lector y apóyelo otra vez");
    default: return QStringLiteral("No se encontraron crestas en la huella: apoye el dedo otra vez");
  }
}

QString textoErrorLector(int codigo) {
  switch (codigo) {
    case kRemoved: return QStringLiteral("El lector de huellas se desconectó");
    case kBusy: return QStringLiteral("El lector de huellas está ocupado; la captura sigue en un momento");
    case kNotSupported: return QStringLiteral("El lector de huellas no puede capturar imágenes");
    default: return QStringLiteral("El lector de huellas informó un error (%1); la captura sigue").arg(codigo);
  }
}

// The time is shown to the minute, rounded up: a reader said ready at 10:42 is ready then.
QString textoLectorCaliente(const QDateTime& listo, const QDateTime& ahora) {
  const qint64 segundos = std::max<qint64>(0, ahora.secsTo(listo));
  const qint64 minutos = std::max<qint64>(1, (segundos + 59) / 60);
  const QTime hora = listo.time();
  QDateTime minuto = listo.addMSecs(-(hora.second() * 1000 + hora.msec()));
  if (hora.second() || hora.msec()) minuto = minuto.addSecs(60);
  return QStringLiteral("El lector de huellas se calentó y se detuvo para enfriarse: estará listo a las %1 "
                        "(en %2 minuto%3 aproximadamente)")
      .arg(minuto.toString(QStringLiteral("HH:mm")))
      .arg(minutos)
      .arg(minutos == 1 ? QString() : QStringLiteral("s"));
}

QString textoLectorFrio(const QString& lector) {
  return QStringLiteral("El lector de huellas %1 ya se enfrió: puede apoyar el dedo").arg(lector);
}

QString textoLectorConectado(const QString& lector) {
  return QStringLiteral("Lector de huellas conectado: %1").arg(lector);
}

QString textoLectorDesconectado(const QString& lector) {
  return QStringLiteral("Lector de huellas desconectado: %1").arg(lector);
}

QString textoLectorOcupado(const QString& lector) {
  return QStringLiteral("El lector de huellas %1 está en uso por otro programa: se deja libre").arg(lector);
}

}  // namespace orq::imaging
