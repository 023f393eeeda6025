// The grey levels of a bitmap as Qt reads it; on its own because the converter's Qt reader,
// loaded only for the rarer BMP kinds, is built from it too.
#include <cstring>

#include "imaging/fingers/BitmapUtil.h"

namespace orq {

std::vector<uint8_t> greyPixels(const QImage& bitmap) {
  const int w = bitmap.width(), h = bitmap.height();
  std::vector<uint8_t> grey(size_t(w) * h);
  if (bitmap.format() == QImage::Format_Indexed8) {
    uint8_t level[256];
    const auto table = bitmap.colorTable();
    for (int i = 0; i < 256; ++i) level[i] = i < table.size() ? uint8_t(qGray(table[i])) : 0;
    for (int r = 0; r < h; ++r) {
      const uchar* from = bitmap.constScanLine(r);
      for (int i = 0; i < w; ++i) grey[size_t(r) * w + i] = level[from[i]];
    }
    return grey;
  }
  const QImage converted = bitmap.convertToFormat(QImage::Format_Grayscale8);
  for (int r = 0; r < h; ++r) std::memcpy(grey.data() + size_t(r) * w, converted.constScanLine(r), size_t(w));
  return grey;
}

}  // namespace orq
