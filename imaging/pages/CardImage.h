// The fingerprint card as the office stores it: one page of 8-bit grey, JPEG compression at
// the medium quality, at the resolution it was scanned with; and the uncompressed 8-bit grey
// BMP the card window shows.
#pragma once

#include <QString>

namespace orq::imaging {

// Converts page 1 of `source` (TIFF or BMP, any depth) into the card TIFF `tiff` (which may
// be `source` itself), and into `bmp` when it is not empty. A page that does not say its
// resolution gets `fallbackDpi` (the scanner's). False when nothing could be converted.
bool convertCard(const QString& source, const QString& tiff, const QString& bmp, int fallbackDpi);

}  // namespace orq::imaging
