// BMP headers and the plain kinds of pixels, read without Qt.
#include "imaging/bmp/BmpFile.h"

#include <cstdio>
#include <cstdlib>

namespace orq::bmp {
namespace {

uint32_t le32(std::span<const uint8_t> bytes, size_t at) {
  return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
         uint32_t(bytes[at + 3]) << 24;
}

uint16_t le16(std::span<const uint8_t> bytes, size_t at) { return uint16_t(bytes[at] | bytes[at + 1] << 8); }

// BMP compression codes.
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;
// The largest side a finger image (or any scanned page) could have.
constexpr int64_t kLargestSide = 32767;

std::string format(const char* pattern, auto... values) {
  char text[160];
  std::snprintf(text, sizeof text, pattern, values...);
  return text;
}

struct Header {
  int64_t headerSize = 0;
  bool core = false;  // the 12-byte header of the oldest files: 16-bit sides, 3-byte palette
  int64_t width = 0;
  int64_t height = 0;  // negative: rows stored top first
  int bits = 0;
  uint32_t compression = kRgb;
  int64_t colours = 0;  // palette entries the file declares, 0 for all
  int64_t offset = 0;   // of the pixels
};

Header headerOf(std::span<const uint8_t> bytes) {
  Header h;
  h.headerSize = le32(bytes, 14);
  h.core = h.headerSize == 12;
  h.width = h.core ? le16(bytes, 18) : int32_t(le32(bytes, 18));
  h.height = h.core ? le16(bytes, 20) : int32_t(le32(bytes, 22));
  h.bits = le16(bytes, h.core ? 24 : 28);
  h.compression = h.core ? kRgb : le32(bytes, 30);
  h.colours = h.core || h.bits > 8 ? 0 : le32(bytes, 46);
  h.offset = le32(bytes, 10);
  return h;
}

}  // namespace

std::string fault(std::span<const uint8_t> bytes) {
  const int64_t size = int64_t(bytes.size());
  if (size < 18 || bytes[0] != 'B' || bytes[1] != 'M') return "no es un archivo BMP";
  const int64_t headerSize = le32(bytes, 14);
  if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 64 &&
      headerSize != 108 && headerSize != 124)
    return format("la cabecera del BMP tiene un tamaño desconocido (%lld bytes)", (long long)headerSize);
  if (size < 14 + headerSize) return "la cabecera del BMP está incompleta";
  const Header h = headerOf(bytes);
  const int planes = le16(bytes, h.core ? 22 : 26);
  if (h.width <= 0 || h.height == 0 || h.width > kLargestSide || std::abs(h.height) > kLargestSide)
    return format("el BMP declara un tamaño imposible (%lld x %lld)", (long long)h.width, (long long)h.height);
  if (planes != 1 || (h.bits != 1 && h.bits != 4 && h.bits != 8 && h.bits != 16 && h.bits != 24 && h.bits != 32))
    return format("el BMP declara %d planos de %d bits por píxel", planes, h.bits);
  const bool rle = (h.compression == kRle8 && h.bits == 8) || (h.compression == kRle4 && h.bits == 4);
  if (!rle && h.compression != kRgb && h.compression != kBitFields && h.compression != kAlphaBitFields)
    return format("el BMP usa una compresión que no se admite (%u)", h.compression);
  if (h.bits <= 8) {
    if (h.colours > (int64_t(1) << h.bits))
      return format("el BMP declara %lld colores para %d bits por píxel", (long long)h.colours, h.bits);
    const int64_t paletteEnd = 14 + headerSize + (h.colours ? h.colours : int64_t(1) << h.bits) * (h.core ? 3 : 4);
    if (paletteEnd > size) return "la paleta del BMP está incompleta";
  }
  if (h.offset < 14 + headerSize || h.offset > size) return "el BMP ubica sus píxeles fuera del archivo";
  const int64_t pixels =
      rle ? int64_t(le32(bytes, 34)) : (h.width * h.bits + 31) / 32 * 4 * std::abs(h.height);
  if (rle && pixels == 0) return "el BMP comprimido no declara el tamaño de sus píxeles";
  if (h.offset + pixels > size)
    return format("el BMP está truncado: faltan %lld de sus %lld bytes de píxeles",
                  (long long)(h.offset + pixels - size), (long long)pixels);
  return {};
}

std::optional<GreyLevels> plainGreyLevels(std::span<const uint8_t> bytes, long long largest) {
  if (!fault(bytes).empty()) return std::nullopt;
  const Header h = headerOf(bytes);
  const bool palette = h.bits == 4 || h.bits == 8;
  const bool direct = h.bits == 24 || h.bits == 32;
  // Headers of 52, 56 and 64 bytes, and the colour masks of the larger ones, are Qt's to read.
  const bool plainHeader = h.headerSize == 40 || (palette && (h.core || h.headerSize == 108 || h.headerSize == 124));
  if (h.compression != kRgb || !(palette || direct) || !plainHeader) return std::nullopt;
  if (h.width * std::abs(h.height) > largest) return std::nullopt;
  GreyLevels grey;
  grey.width = int(h.width);
  grey.height = int(std::abs(h.height));
  grey.pixels.resize(size_t(grey.width) * size_t(grey.height));

  uint8_t level[256] = {};  // palette index → grey; past the palette, black
  if (h.bits <= 8) {
    const int64_t entries = h.colours ? h.colours : int64_t(1) << h.bits;
    const size_t entrySize = h.core ? 3 : 4;
    for (int64_t i = 0; i < entries; ++i) {
      const uint8_t* entry = &bytes[size_t(14 + h.headerSize) + size_t(i) * entrySize];  // blue, green, red
      level[i] = uint8_t((entry[2] * 11 + entry[1] * 16 + entry[0] * 5) / 32);
    }
  }
  const size_t stride = size_t((h.width * h.bits + 31) / 32 * 4);
  const size_t bytesPerPixel = size_t(h.bits / 8);
  for (int row = 0; row < grey.height; ++row) {
    const int stored = h.height > 0 ? grey.height - 1 - row : row;  // bottom row first unless negative
    const uint8_t* from = &bytes[size_t(h.offset) + size_t(stored) * stride];
    uint8_t* to = &grey.pixels[size_t(row) * size_t(grey.width)];
    for (int x = 0; x < grey.width; ++x) {
      if (h.bits == 8) {
        to[x] = level[from[x]];
      } else if (h.bits == 4) {
        to[x] = level[x % 2 ? from[x / 2] & 0x0F : from[x / 2] >> 4];
      } else {
        const uint8_t* pixel = from + size_t(x) * bytesPerPixel;  // blue, green, red (, unused)
        if (pixel[0] != pixel[1] || pixel[1] != pixel[2]) return std::nullopt;
        to[x] = pixel[0];
      }
    }
  }
  return grey;
}

}  // namespace orq::bmp
