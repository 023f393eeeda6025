#include "imaging/pages/TiffPages.h"

#include <QFile>
#include <leptonica/allheaders.h>
#include <tiffio.h>

#include <algorithm>
#include <map>
#include <vector>

#include "imaging/checks/JpegQuality.h"

namespace orq::imaging {

namespace {

constexpr uint32_t kJpegRowsPerStrip = 256;  // a multiple of the JPEG block height

struct TiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

TiffPtr openTiff(const QString& file, const char* mode) {
  TIFFSetWarningHandler(nullptr);
  return TiffPtr(TIFFOpen(QFile::encodeName(file).constData(), mode));
}

bool writeDirectory(TIFF* tif, const Pix& source, PageFormat format) {
  Pix* pix = const_cast<Pix*>(&source);
  const uint32_t width = pixGetWidth(pix), height = pixGetHeight(pix);
  const bool jpeg = format == PageFormat::GrayJpeg;
  if (pixGetDepth(pix) != (jpeg ? 8 : 1) || pixGetColormap(pix)) return false;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, jpeg ? 8 : 1);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, jpeg ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_MINISWHITE);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, jpeg ? COMPRESSION_JPEG : COMPRESSION_CCITTFAX4);
  if (jpeg) TIFFSetField(tif, TIFFTAG_JPEGQUALITY, kMediumJpegQuality);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, jpeg ? std::min(kJpegRowsPerStrip, height) : height);
  if (const int dpi = pixGetXRes(pix); dpi > 0) {
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, float(dpi));
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, float(pixGetYRes(pix) > 0 ? pixGetYRes(pix) : dpi));
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  }
  TIFFSetField(tif, TIFFTAG_SOFTWARE, "ORQ Regional");
  const l_int32 wpl = pixGetWpl(pix);
  const size_t lineBytes = jpeg ? width : (width + 7) / 8;
  std::vector<uint8_t> line(lineBytes);
  for (uint32_t y = 0; y < height; ++y) {
    const l_uint32* data = pixGetData(pix) + size_t(y) * wpl;
    for (size_t i = 0; i < lineBytes; ++i) line[i] = GET_DATA_BYTE(data, i);
    if (TIFFWriteScanline(tif, line.data(), y, 0) < 0) return false;
  }
  return TIFFWriteDirectory(tif) == 1;
}

// Rewrites `file` page by page through `change`, which gets each page (0-based) and returns
// what to write, or nothing to leave the page out.
bool rewrite(const QString& file, const std::function<PixPtr(int, PixPtr)>& change) {
  const int count = tiffPageCount(file);
  if (count == 0) return false;
  const QString fresh = file + ".new";
  {
    TiffPtr out = openTiff(fresh, "w");
    if (!out) return false;
    for (int i = 0; i < count; ++i) {
      PixPtr page = readPage(file, i);
      if (!page) {
        out.reset();
        QFile::remove(fresh);
        return false;
      }
      page = change(i, std::move(page));
      if (!page) continue;
      const PageFormat format = storedFormat(*page);
      const PixPtr stored = pageIn(*page, format);
      if (!stored || !writeDirectory(out.get(), *stored, format)) {
        out.reset();
        QFile::remove(fresh);
        return false;
      }
    }
  }
  QFile::remove(file);
  return QFile::rename(fresh, file);
}

// Moves the last page directory of a classic TIFF file to position `index` by relinking the
// chain of directory offsets: the header's first offset and each directory's next offset.
bool moveLastPage(const QString& file, int index) {
  QFile f(file);
  if (!f.open(QIODevice::ReadWrite)) return false;
  const QByteArray header = f.read(8);
  if (header.size() < 8) return false;
  const bool little = header.startsWith("II");
  if (!little && !header.startsWith("MM")) return false;
  auto read = [&](qint64 at, int bytes) -> quint32 {
    f.seek(at);
    const QByteArray b = f.read(bytes);
    if (b.size() != bytes) return 0;
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i) v |= quint32(uint8_t(b[little ? i : bytes - 1 - i])) << (8 * i);
    return v;
  };
  auto write = [&](qint64 at, quint32 v) {
    char b[4];
    for (int i = 0; i < 4; ++i) b[little ? i : 3 - i] = char((v >> (8 * i)) & 0xff);
    f.seek(at);
    return f.write(b, 4) == 4;
  };
  if (read(2, 2) != 42) return false;  // BigTIFF keeps 8-byte offsets: not relinked here
  std::vector<quint32> order;
  std::map<quint32, qint64> nextField;
  for (quint32 at = read(4, 4); at != 0 && !nextField.count(at) && at < f.size();) {
    const qint64 field = at + 2 + 12 * qint64(read(at, 2));
    order.push_back(at);
    nextField[at] = field;
    at = read(field, 4);
  }
  if (order.empty()) return false;
  const auto position = order.begin() + std::clamp<qint64>(index, 0, qint64(order.size()) - 1);
  std::rotate(position, order.end() - 1, order.end());
  bool ok = write(4, order.front());
  for (size_t i = 0; i < order.size(); ++i) ok = ok && write(nextField[order[i]], i + 1 < order.size() ? order[i + 1] : 0);
  return ok;
}

}  // namespace

PixPtr pageIn(const Pix& page, PageFormat format) {
  return format == PageFormat::GrayJpeg ? toGray8(page) : toBlackAndWhite(page);
}

bool writeTiffPage(const QString& file, const Pix& page, PageFormat format, bool append) {
  TiffPtr tif = openTiff(file, append ? "a" : "w");
  return tif && writeDirectory(tif.get(), page, format);
}

int tiffPageCount(const QString& file) {
  TIFFSetErrorHandler(nullptr);
  TiffPtr tif = openTiff(file, "r");
  return tif ? TIFFNumberOfDirectories(tif.get()) : 0;
}

PageFormat storedFormat(const Pix& page) {
  return pixGetDepth(const_cast<Pix*>(&page)) == 1 ? PageFormat::Group4 : PageFormat::GrayJpeg;
}

bool insertTiffPage(const QString& file, int index, const Pix& page, PageFormat format) {
  PixPtr stored = pageIn(page, format);
  const int count = tiffPageCount(file);
  if (!stored || !writeTiffPage(file, *stored, format, count > 0)) return false;
  return index >= count || moveLastPage(file, index);
}

bool removeTiffPage(const QString& file, int index) {
  return rewrite(file, [index](int i, PixPtr page) { return i == index ? nullptr : std::move(page); });
}

bool rotateTiffPage(const QString& file, int index, int quarterTurns) {
  return rewrite(file, [index, quarterTurns](int i, PixPtr page) {
    if (i != index) return page;
    PixPtr turned(pixRotateOrth(page.get(), (quarterTurns % 4 + 4) % 4));
    if (turned) pixCopyResolution(turned.get(), page.get());
    return turned;
  });
}

}  // namespace orq::imaging
