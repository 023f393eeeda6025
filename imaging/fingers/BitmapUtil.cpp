// Bitmap blocks and 8-bit bitmaps.
#include "imaging/fingers/BitmapUtil.h"

#include "imaging/bmp/BmpFile.h"

#include <QFile>
#include <cmath>
#include <cstring>

namespace orq {
namespace {

void putLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Nearest integer, halves to even.
long roundEven(double v) { return std::lrint(v); }

}  // namespace

std::optional<Dib> CrearDIB(const TVFImage& image) {
  if (image.width() <= 0 || image.height() <= 0) return std::nullopt;
  Dib dib(image.width(), image.height());
  dib.setGreyPalette();
  // The buffer's last row becomes the first stored row: the image stands upright.
  for (int r = 0; r < image.height(); ++r)
    std::memcpy(dib.row(image.height() - 1 - r), image.pixels() + size_t(r) * image.width(), size_t(image.width()));
  return dib;
}

std::optional<Dib> Remuestrear(const Dib& source, double x) {
  if (!(x > 0) || !std::isfinite(x)) return std::nullopt;
  const double scaledWidth = double(source.width()) / x, scaledHeight = double(source.height()) / x;
  if (scaledWidth > 1e6 || scaledHeight > 1e6) return std::nullopt;
  const int imageWidth = int(roundEven(scaledWidth));
  const int width = int(Dib::strideOf(imageWidth));
  const int height = int(roundEven(scaledHeight));
  if (width <= 0 || height <= 0) return std::nullopt;
  Dib dib(width, height);
  dib.setInt32(dib::kImageSize, width * height);
  dib.setInt32(dib::kXPelsPerMeter, source.int32(dib::kXPelsPerMeter));
  dib.setInt32(dib::kYPelsPerMeter, source.int32(dib::kYPelsPerMeter));
  dib.setInt32(dib::kColorsUsed, 256);
  std::memcpy(dib.palette(), source.palette(), Dib::kPaletteSize);
  // Rounding can reach one past the last source row or column; it takes the last one.
  auto sourceOf = [&](int i, int size) { return std::min(int(roundEven(x * i)), size - 1); };
  std::vector<int> columns(size_t(width), -1);
  for (int i = 0; i < imageWidth; ++i) columns[i] = sourceOf(i, source.width());
  for (int j = 0; j < height; ++j) {
    const uint8_t* from = source.row(sourceOf(j, source.height()));
    uint8_t* to = dib.row(j);
    for (int i = 0; i < width; ++i) to[i] = columns[i] < 0 ? 255 : from[columns[i]];
  }
  return dib;
}

bool EscribirBMP(const Dib& dib, QIODevice& stream) {
  uint8_t header[Dib::kFileHeaderSize] = {'B', 'M'};
  putLe32(header + 2, uint32_t(dib.block().size() + Dib::kFileHeaderSize));
  putLe32(header + 10, uint32_t(Dib::kFileHeaderSize + Dib::kPixelOffset));
  if (stream.write(reinterpret_cast<const char*>(header), sizeof header) != qint64(sizeof header)) return false;
  const auto size = qint64(dib.block().size());
  return stream.write(reinterpret_cast<const char*>(dib.block().data()), size) == size;
}

bool writeBmpFile(const Dib& dib, const std::filesystem::path& file) {
  QFile out(QString::fromStdString(file.string()));
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return EscribirBMP(dib, out) && out.flush();
}

bool writeGreyBmp(const uint8_t* pixels, int width, int height, const std::filesystem::path& file) {
  TVFImage image;
  image.SetSize(width, height);
  if (image.byteSize() > 0) std::memcpy(image.pixels(), pixels, image.byteSize());
  const auto dib = CrearDIB(image);
  return dib && writeBmpFile(*dib, file);
}

bool VoltearBitmap(bool flipVertical, bool flipHorizontal, const QImage& source, QImage& target) {
  if (source.isNull() || source.format() != QImage::Format_Indexed8) return false;
  const int w = source.width(), h = source.height();
  const auto palette = target.colorTable();
  QImage flipped(w, h, QImage::Format_Indexed8);
  if (flipped.isNull()) return false;
  flipped.setColorTable(palette);
  for (int r = 0; r < h; ++r) {
    const uchar* from = source.constScanLine(r);
    uchar* to = flipped.scanLine(flipVertical ? h - r - 1 : r);
    if (flipHorizontal)
      for (int i = 0; i < w; ++i) to[w - i - 1] = from[i];
    else
      std::memcpy(to, from, size_t(w));
  }
  target = flipped;
  return true;
}

QString BmpFault(const QByteArray& bytes) {
  return QString::fromStdString(bmp::fault({reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())}));
}

}  // namespace orq
