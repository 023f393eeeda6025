// What the clerk is told about a fingerprint reader, in Spanish: retries it asks for, errors
// it reports, a reader that came or went, and a reader that stopped to cool down with the
// time it will be ready again. Kept apart from libfprint so that the texts and the cooling
// estimate can be checked on their own.
#pragma once

#include <QDateTime>
#include <QString>

namespace orq::imaging {

// How long a reader that has just become too hot needs to cool down enough to capture again.
// libfprint estimates a reader's warmth while it works (a capture waiting for a finger
// counts) and refuses it once that estimate reaches 1 - 1/(e+1) of the hot limit; it then
// lets it work again when the estimate, cooling with a time constant of 540 seconds, has
// fallen to one half: 540 × ln((1 - 1/(e+1)) / 0.5) ≈ 205 seconds.
inline constexpr int kSegundosEnfriamiento = 205;

// A retry the reader asks for (libfprint's FpDeviceRetry codes).
QString textoReintento(int codigo);
// A reader error other than too hot (libfprint's FpDeviceError codes).
QString textoErrorLector(int codigo);
// The reader stopped because it is too hot; ready again at `listo` (`ahora` is the present).
QString textoLectorCaliente(const QDateTime& listo, const QDateTime& ahora);
QString textoLectorFrio(const QString& lector);
QString textoLectorConectado(const QString& lector);
QString textoLectorDesconectado(const QString& lector);
QString textoLectorOcupado(const QString& lector);

}  // namespace orq::imaging
