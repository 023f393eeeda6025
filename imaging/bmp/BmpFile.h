// BMP files read without Qt: why a file cannot be read whole, and the grey levels of the
// kinds a finger image comes in (palette images, and direct-colour images whose pixels are
// all grey). The converter bmp2wsq reads these without loading Qt.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orq::bmp {

// Why the BMP file image `bytes` cannot be read whole (in Spanish, for the clerk): not a BMP,
// a header that contradicts itself, pixels or palette beyond the end of the file. Empty when
// the file holds every byte its header announces.
std::string fault(std::span<const uint8_t> bytes);

struct GreyLevels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // rows top first, no padding
};

// The grey levels of a file `fault` accepts, as Qt's image reader and greyPixels give them:
// an uncompressed 4- or 8-bit palette image through its palette (r × 11 + g × 16 + b × 5) / 32,
// an index past the palette black; an uncompressed 24- or 32-bit image with the common 40-byte
// header whose pixels are all grey, each its own level. Nothing for any other kind (run-length
// coded, bit fields, 1 or 16 bits, coloured pixels, the rarer headers), which is Qt's to read.
// Nothing either for an image of more than `largest` pixels, which is not read at all.
std::optional<GreyLevels> plainGreyLevels(std::span<const uint8_t> bytes, long long largest);

}  // namespace orq::bmp
