// Reading an image file's properties through libtiff, quietly: a damaged or foreign file is
// an answer ("not a TIFF"), never a message on the console or a crash.
#include "imaging/checks/ImageProperties.h"

#include <tiffio.h>

#include <cmath>
#include <memory>
#include <string>

#include "imaging/checks/JpegQuality.h"
#include "imaging/checks/QuietTiff.h"

namespace orq::imaging {
namespace {

// Bounds for hostile files: more pages or data pieces than any scan has mean a broken file.
constexpr int kMostPages = 4096;
constexpr uint64_t kMostPiecesPerPage = uint64_t(1) << 24;
// The quantisation tables sit at the start of a page's JPEG stream.
constexpr tmsize_t kJpegHeadBytes = 64 * 1024;

PageType pageTypeOf(uint16_t photometric, uint16_t bits, uint16_t samples) {
  switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
      if (samples != 1) return PageType::Unknown;
      if (bits == 1) return PageType::BlackAndWhite;
      if (bits == 4) return PageType::Gray4;
      if (bits == 8) return PageType::Gray8;
      return PageType::Unknown;
    case PHOTOMETRIC_PALETTE:
      if (bits == 4) return PageType::Palette4;
      if (bits == 8) return PageType::Palette8;
      return PageType::Unknown;
    case PHOTOMETRIC_RGB:
    case PHOTOMETRIC_YCBCR:
      return samples >= 3 && bits == 8 ? PageType::Rgb24 : PageType::Unknown;
    default:
      return PageType::Unknown;
  }
}

CompressionType compressionOf(TIFF* tif, uint16_t compression) {
  switch (compression) {
    case COMPRESSION_NONE: return CompressionType::None;
    case COMPRESSION_CCITTRLE: return CompressionType::Group3ModifiedHuffman;
    case COMPRESSION_CCITTFAX3: {
      uint32_t options = 0;
      TIFFGetFieldDefaulted(tif, TIFFTAG_GROUP3OPTIONS, &options);
      return (options & GROUP3OPT_2DENCODING) ? CompressionType::Group3TwoD : CompressionType::Group3OneD;
    }
    case COMPRESSION_CCITTFAX4: return CompressionType::Group4;
    case COMPRESSION_LZW: return CompressionType::Lzw;
    case COMPRESSION_OJPEG:
    case COMPRESSION_JPEG: return CompressionType::Jpeg;
    case COMPRESSION_PACKBITS: return CompressionType::PackBits;
    default: return CompressionType::Unknown;
  }
}

double dpiOf(float resolution, uint16_t unit) {
  if (unit == RESUNIT_INCH) return resolution;
  if (unit == RESUNIT_CENTIMETER) return resolution * 2.54;
  return 0;  // no absolute unit: no resolution in dots per inch
}

// The page's luminance table: from the tables a TIFF keeps apart, else from the head of the
// first piece of data.
std::optional<QuantTable> pageLuminanceTable(TIFF* tif, uint16_t compression) {
  if (compression == COMPRESSION_JPEG) {
    uint32_t count = 0;
    void* tables = nullptr;
    if (TIFFGetField(tif, TIFFTAG_JPEGTABLES, &count, &tables) && tables && count > 0)
      if (auto table = luminanceTable(std::string_view(static_cast<const char*>(tables), count))) return table;
  }
  std::string head(size_t(kJpegHeadBytes), '\0');
  const tmsize_t read = TIFFIsTiled(tif) ? TIFFReadRawTile(tif, 0, head.data(), kJpegHeadBytes)
                                         : TIFFReadRawStrip(tif, 0, head.data(), kJpegHeadBytes);
  if (read <= 0) return std::nullopt;
  head.resize(size_t(read));
  return luminanceTable(head);
}

// True when every strip or tile of the page lies wholly inside the file.
bool pageDataPresent(TIFF* tif, uint64_t fileSize) {
  const uint64_t pieces = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
  if (pieces == 0 || pieces > kMostPiecesPerPage) return false;
  for (uint32_t i = 0; i < pieces; ++i) {
    int failed = 0;
    const uint64_t offset = TIFFGetStrileOffsetWithErr(tif, i, &failed);
    if (failed) return false;
    const uint64_t bytes = TIFFGetStrileByteCountWithErr(tif, i, &failed);
    if (failed || bytes == 0 || offset > fileSize || bytes > fileSize - offset) return false;
  }
  return true;
}

std::optional<PageProperties> readPage(TIFF* tif, uint64_t fileSize) {
  PageProperties page;
  if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &page.width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &page.height))
    return std::nullopt;
  if (!pageDataPresent(tif, fileSize)) return std::nullopt;
  uint16_t unit = RESUNIT_INCH, compression = COMPRESSION_NONE, bits = 1, samples = 1, photometric = 0xFFFF;
  float xResolution = 0, yResolution = 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
  TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xResolution);
  TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yResolution);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
  page.xDpi = dpiOf(xResolution, unit);
  page.yDpi = dpiOf(yResolution, unit);
  page.compression = compressionOf(tif, compression);
  page.pageType = pageTypeOf(photometric, bits, samples);
  if (page.compression == CompressionType::Jpeg)
    if (const auto table = pageLuminanceTable(tif, compression); table && isMediumJpegQuality(estimateJpegQuality(*table)))
      page.compressionInfo = kJpegMediumCompressionMediumQuality;
  return page;
}

}  // namespace

std::optional<ImageProperties> readImageProperties(const std::filesystem::path& file) {
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return std::nullopt;
  ImageProperties image;
  const uint64_t fileSize = std::filesystem::is_regular_file(file, error) ? std::filesystem::file_size(file, error) : 0;
  if (error || fileSize == 0) return image;
  const TiffFile tif = openQuietly(file);
  if (!tif) return image;
  std::vector<PageProperties> pages;
  for (;;) {
    const auto page = readPage(tif.get(), fileSize);
    if (!page || pages.size() >= size_t(kMostPages)) return image;
    pages.push_back(*page);
    if (TIFFLastDirectory(tif.get())) break;
    if (!TIFFReadDirectory(tif.get())) return image;  // a page announced but unreadable
  }
  image.fileType = FileType::Tiff;
  image.pages = std::move(pages);
  return image;
}

}  // namespace orq::imaging
