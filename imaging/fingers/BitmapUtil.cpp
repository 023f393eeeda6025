// Bitmap blocks and 8-bit bitmaps.
#include "imaging/fingers/BitmapUtil.h"

#include <QFile>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace orq {
namespace {

void putLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Nearest integer, halves to even.
long roundEven(double v) { return std::lrint(v); }

uint32_t le32(const QByteArray& bytes, qsizetype at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(bytes[at + i]);
  return v;
}

uint16_t le16(const QByteArray& bytes, qsizetype at) { return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8); }

// BMP compression codes.
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;
// The largest side a finger image (or any scanned page) could have.
constexpr int64_t kLargestSide = 32767;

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
  const qsizetype size = bytes.size();
  if (size < 18 || bytes[0] != 'B' || bytes[1] != 'M') return "no es un archivo BMP";
  const int64_t headerSize = le32(bytes, 14);
  const bool core = headerSize == 12;
  if (!core && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 64 && headerSize != 108 &&
      headerSize != 124)
    return QString("la cabecera del BMP tiene un tamaño desconocido (%1 bytes)").arg(headerSize);
  if (size < 14 + headerSize) return "la cabecera del BMP está incompleta";
  const int64_t width = core ? le16(bytes, 18) : int32_t(le32(bytes, 18));
  const int64_t height = core ? le16(bytes, 20) : int32_t(le32(bytes, 22));
  const int planes = le16(bytes, core ? 22 : 26);
  const int bits = le16(bytes, core ? 24 : 28);
  const uint32_t compression = core ? kRgb : le32(bytes, 30);
  if (width <= 0 || height == 0 || width > kLargestSide || std::abs(height) > kLargestSide)
    return QString("el BMP declara un tamaño imposible (%1 x %2)").arg(width).arg(height);
  if (planes != 1 || (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32))
    return QString("el BMP declara %1 planos de %2 bits por píxel").arg(planes).arg(bits);
  const bool rle = (compression == kRle8 && bits == 8) || (compression == kRle4 && bits == 4);
  if (!rle && compression != kRgb && compression != kBitFields && compression != kAlphaBitFields)
    return QString("el BMP usa una compresión que no se admite (%1)").arg(compression);
  if (bits <= 8) {
    const int64_t colours = core ? 0 : le32(bytes, 46);
    if (colours > (int64_t(1) << bits)) return QString("el BMP declara %1 colores para %2 bits por píxel").arg(colours).arg(bits);
    const int64_t paletteEnd = 14 + headerSize + (colours ? colours : int64_t(1) << bits) * (core ? 3 : 4);
    if (paletteEnd > size) return "la paleta del BMP está incompleta";
  }
  const int64_t offset = le32(bytes, 10);
  if (offset < 14 + headerSize || offset > size) return "el BMP ubica sus píxeles fuera del archivo";
  const int64_t pixels = rle ? int64_t(le32(bytes, 34)) : (width * bits + 31) / 32 * 4 * std::abs(height);
  if (rle && pixels == 0) return "el BMP comprimido no declara el tamaño de sus píxeles";
  if (offset + pixels > size)
    return QString("el BMP está truncado: faltan %1 de sus %2 bytes de píxeles").arg(offset + pixels - size).arg(pixels);
  return {};
}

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
