// bmp2wsq's Qt reader: Qt's BMP reader and the program's grey conversion, so that a file the
// converter cannot read itself compresses to the same image the rest of the program sees.
#include "tools/bmp2wsq/QtBmpReader.h"

#include <QByteArray>
#include <QImage>
#include <cstdlib>
#include <cstring>

#include "imaging/fingers/BitmapUtil.h"

unsigned char* orqBmpGreyLevels(const unsigned char* bytes, size_t size, int* width, int* height) {
  QImage image;
  if (!image.loadFromData(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), qsizetype(size)), "BMP"))
    return nullptr;
  const std::vector<uint8_t> grey = orq::greyPixels(image);
  auto* copy = static_cast<unsigned char*>(std::malloc(grey.empty() ? 1 : grey.size()));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, grey.data(), grey.size());
  *width = image.width();
  *height = image.height();
  return copy;
}
