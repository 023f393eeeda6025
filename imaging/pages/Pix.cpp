#include "imaging/pages/Pix.h"

#include <QFile>
#include <leptonica/allheaders.h>

namespace orq::imaging {

void PixDeleter::operator()(Pix* pix) const { pixDestroy(&pix); }

PixPtr readPage(const QString& file, int page) {
  setMsgSeverity(L_SEVERITY_NONE);  // a file that cannot be read is the caller's to report
  const QByteArray name = QFile::encodeName(file);
  l_int32 format = IFF_UNKNOWN;
  if (findFileFormat(name.constData(), &format) != 0) return nullptr;
  if (format == IFF_TIFF || L_FORMAT_IS_TIFF(format)) return PixPtr(pixReadTiff(name.constData(), page));
  if (page != 0) return nullptr;
  return PixPtr(pixRead(name.constData()));
}

int pixWidth(const Pix& pix) { return pixGetWidth(const_cast<Pix*>(&pix)); }
int pixHeight(const Pix& pix) { return pixGetHeight(const_cast<Pix*>(&pix)); }
int pixDepth(const Pix& pix) { return pixGetDepth(const_cast<Pix*>(&pix)); }
int pixDpi(const Pix& pix) { return pixGetXRes(const_cast<Pix*>(&pix)); }

PixPtr toGray8(const Pix& source) {
  Pix* pix = const_cast<Pix*>(&source);
  PixPtr plain(pixRemoveColormap(pix, REMOVE_CMAP_BASED_ON_SRC));
  Pix* from = plain ? plain.get() : pix;
  PixPtr gray(pixGetDepth(from) == 32 ? pixConvertRGBToLuminance(from) : pixConvertTo8(from, FALSE));
  if (gray) pixCopyResolution(gray.get(), pix);
  return gray;
}

PixPtr toBlackAndWhite(const Pix& source) {
  Pix* pix = const_cast<Pix*>(&source);
  if (pixGetDepth(pix) == 1 && !pixGetColormap(pix)) return PixPtr(pixCopy(nullptr, pix));
  PixPtr gray = toGray8(source);
  if (!gray) return nullptr;
  PixPtr bw(pixConvertTo1Adaptive(gray.get()));
  if (!bw) bw.reset(pixConvertTo1(gray.get(), 128));
  if (bw) pixCopyResolution(bw.get(), pix);
  return bw;
}

QImage toQImage(const Pix& source) {
  Pix* pix = const_cast<Pix*>(&source);
  const int width = pixGetWidth(pix), height = pixGetHeight(pix);
  if (pixGetDepth(pix) == 32 || pixGetColormap(pix) || (pixGetDepth(pix) != 1 && pixGetDepth(pix) != 8)) {
    PixPtr rgb(pixConvertTo32(pix));
    if (!rgb) return {};
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
      const l_uint32* line = pixGetData(rgb.get()) + y * pixGetWpl(rgb.get());
      auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < width; ++x) {
        l_int32 r, g, b;
        extractRGBValues(line[x], &r, &g, &b);
        out[x] = qRgb(r, g, b);
      }
    }
    return image;
  }
  QImage image(width, height, QImage::Format_Grayscale8);
  const bool bits = pixGetDepth(pix) == 1;
  for (int y = 0; y < height; ++y) {
    const l_uint32* line = pixGetData(pix) + y * pixGetWpl(pix);
    uchar* out = image.scanLine(y);
    for (int x = 0; x < width; ++x)
      out[x] = bits ? (GET_DATA_BIT(line, x) ? 0 : 255) : GET_DATA_BYTE(line, x);
  }
  return image;
}

}  // namespace orq::imaging
