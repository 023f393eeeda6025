// The finger image as the biometric verification service takes it: WSQ at 0.75 bits per
// pixel, 500 pixels per inch, encoded as one line of base64 text ending with CR LF. Kept
// apart from the window so that it can be measured and tested without one.
#pragma once

#include <QImage>
#include <QString>

namespace orq {

// The bitmap (8-bit, or any image read as grey) ready for VerificarHuella; empty when it
// has no pixels or cannot be compressed.
QString HuellaParaVerificar(const QImage& bitmap);

}  // namespace orq
