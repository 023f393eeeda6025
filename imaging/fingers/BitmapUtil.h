// Conversions between the forms a finger image takes: the device's raw buffer, the bitmap
// block, BMP file images, and 8-bit bitmaps (QImage, indexed 8-bit with a grey palette).
#pragma once

#include <QImage>
#include <QIODevice>
#include <QString>
#include <filesystem>
#include <optional>
#include <vector>

#include "imaging/fingers/Dib.h"
#include "imaging/fingers/TVFImage.h"

namespace orq {

// The buffer as an upright bitmap block with a grey palette; nothing for an empty image.
std::optional<Dib> CrearDIB(const TVFImage& image);

// The block resampled by nearest neighbour to 1/x of its size (x = resolution / 500 brings
// an image to 500 pixels per inch). The width is rounded up to a multiple of 4; the columns
// that adds, which have no source, are white. Nothing for a factor that is not above 0 or
// a result without pixels.
std::optional<Dib> Remuestrear(const Dib& dib, double x);

// Writes the BMP file image of the block: true when all of it was written.
bool EscribirBMP(const Dib& dib, QIODevice& stream);
// The same into a file (replaced); true when all of it was written.
bool writeBmpFile(const Dib& dib, const std::filesystem::path& file);
// Grey pixels (rows top first, no padding) as an 8-bit grey BMP file.
bool writeGreyBmp(const uint8_t* pixels, int width, int height, const std::filesystem::path& file);

// `target` becomes `source` flipped as asked, 8-bit, keeping the palette `target` was
// given; false (and `target` untouched) when `source` is not an 8-bit bitmap.
bool VoltearBitmap(bool flipVertical, bool flipHorizontal, const QImage& source, QImage& target);

// Why the BMP file image `bytes` cannot be read whole (in Spanish, for the clerk): not a BMP,
// a header that contradicts itself, pixels or palette beyond the end of the file. Empty when
// the file holds every byte its header announces.
QString BmpFault(const QByteArray& bytes);

// The grey levels of a bitmap, rows top first without padding: an 8-bit bitmap's indices
// through its palette (the identity for a grey one), any other image converted to grey.
std::vector<uint8_t> greyPixels(const QImage& bitmap);

}  // namespace orq
