#include "imaging/fingers/VerificationPrint.h"

#include <QBuffer>
#include <memory>

#include "imaging/fingers/WSQUtil.h"
#include "imaging/wsq/WSQPACK.h"

namespace orq {

QString HuellaParaVerificar(const QImage& bitmap) {
  if (bitmap.isNull()) return {};
  unsigned char* data = nullptr;
  int size = 0;
  if (!ComprimirWSQ(bitmap, data, size)) return {};
  const std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(data, [](unsigned char* p) { WSQPACK_Free(&p); });
  QByteArray wsq = QByteArray::fromRawData(reinterpret_cast<const char*>(data), size);
  QBuffer stream(&wsq);
  stream.open(QIODevice::ReadOnly);
  return CodificarBase64(stream);
}

}  // namespace orq
