#include "imaging/pages/CardImage.h"

#include <QFile>
#include <leptonica/allheaders.h>

#include "imaging/pages/Pix.h"
#include "imaging/pages/TiffPages.h"

namespace orq::imaging {

bool convertCard(const QString& source, const QString& tiff, const QString& bmp, int fallbackDpi) {
  PixPtr page = readPage(source);
  if (!page) return false;
  PixPtr gray = toGray8(*page);
  if (!gray) return false;
  if (pixGetXRes(gray.get()) <= 0) pixSetResolution(gray.get(), fallbackDpi, fallbackDpi);
  if (!writeTiffPage(tiff, *gray, PageFormat::GrayJpeg)) return false;
  return bmp.isEmpty() || pixWrite(QFile::encodeName(bmp).constData(), gray.get(), IFF_BMP) == 0;
}

}  // namespace orq::imaging
