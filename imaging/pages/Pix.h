// Leptonica page images held by an owning handle, and their conversion to and from the
// QImage the windows draw. Every page the scanner, the card and the documents handle passes
// through Leptonica: it reads TIFF (any compression), BMP and the rest, deskews, rotates and
// binarises.
#pragma once

#include <QImage>
#include <QString>
#include <memory>

struct Pix;

namespace orq::imaging {

struct PixDeleter {
  void operator()(Pix* pix) const;
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

// Page `page` (0-based) of an image file (TIFF, BMP, PNG, JPEG, ...); empty when the file
// cannot be read or has no such page.
PixPtr readPage(const QString& file, int page = 0);

int pixWidth(const Pix& pix);
int pixHeight(const Pix& pix);
int pixDepth(const Pix& pix);
// Horizontal resolution in dots per inch; 0 when the image does not say.
int pixDpi(const Pix& pix);

// The page as 8-bit grey (colour by luminance, colour maps resolved), keeping its resolution.
PixPtr toGray8(const Pix& pix);
// The page as black and white (1 = black), binarised with Leptonica's adaptive threshold
// (background normalised, then Otsu), keeping its resolution.
PixPtr toBlackAndWhite(const Pix& pix);

// For drawing: an 8-bit grey or 32-bit RGB QImage (1-bit pages shown black on white).
QImage toQImage(const Pix& pix);

}  // namespace orq::imaging
