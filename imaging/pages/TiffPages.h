// Multi-page TIFF documents written with libtiff in the two page formats the office keeps:
// 8-bit grey with JPEG compression at the medium quality, and black and white with CCITT
// Group 4. Pages are appended in place (the earlier pages are not touched), inserted by
// appending and relinking the file's chain of page directories, and removed or rotated by
// rewriting the document one page at a time (so a deleted page leaves no bytes behind and a
// long document never sits in memory whole).
#pragma once

#include <QString>
#include <functional>

#include "imaging/pages/Pix.h"

namespace orq::imaging {

enum class PageFormat { GrayJpeg, Group4 };

// The page converted to what `format` stores (grey, or binarised black and white).
PixPtr pageIn(const Pix& page, PageFormat format);

// Writes `page` (already in `format`'s depth, see pageIn) as the file's only page, or after
// its last page when `append`. False when the file cannot be written.
bool writeTiffPage(const QString& file, const Pix& page, PageFormat format, bool append = false);

// Pages in a TIFF file; 0 when it is not one.
int tiffPageCount(const QString& file);
// The format a page is kept in when its document is rewritten: Group 4 for black and white
// pages, JPEG grey for all others.
PageFormat storedFormat(const Pix& page);

// `page` converted to `format` and put before page `index` (0-based; the page count or more
// appends it).
bool insertTiffPage(const QString& file, int index, const Pix& page, PageFormat format);
// Rewrites the document without page `index`.
bool removeTiffPage(const QString& file, int index);
// Rewrites the document with page `index` turned by quarter turns (1 clockwise, -1 anticlockwise).
bool rotateTiffPage(const QString& file, int index, int quarterTurns);

}  // namespace orq::imaging
