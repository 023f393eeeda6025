#include "imaging/checks/TiffDecoding.h"

#include <vector>

#include "imaging/checks/QuietTiff.h"

namespace orq::imaging {
namespace {

// Every strip or tile of the current page read through its decoder.
bool pageDataDecodes(TIFF* tif) {
  const bool tiled = TIFFIsTiled(tif);
  const tmsize_t size = tiled ? TIFFTileSize(tif) : TIFFStripSize(tif);
  if (size <= 0 || size > kMostTiffAllocation) return false;
  std::vector<uint8_t> buffer(static_cast<size_t>(size));
  const uint32_t pieces = tiled ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
  if (pieces == 0) return false;
  for (uint32_t piece = 0; piece < pieces; ++piece) {
    const tmsize_t read = tiled ? TIFFReadEncodedTile(tif, piece, buffer.data(), size)
                                : TIFFReadEncodedStrip(tif, piece, buffer.data(), size);
    if (read < 0) return false;
  }
  return true;
}

}  // namespace

QString TiffDecodingFailure(const std::filesystem::path& file) {
  const TiffFile tif = openQuietly(file);
  if (!tif) return "no es un archivo TIFF que se pueda leer";
  uint64_t points = 0;
  int page = 1;
  for (;; ++page) {
    uint32_t width = 0, height = 0;
    if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height) ||
        width == 0 || height == 0)
      return QString("la página %1 no dice su tamaño").arg(page);
    if (width > kWidestPageSide || height > kWidestPageSide || uint64_t(width) * height > kLargestPagePoints)
      return QString("la página %1 dice medir %2 × %3 puntos, más que cualquier página escaneada")
          .arg(page)
          .arg(width)
          .arg(height);
    points += uint64_t(width) * height;
    if (points > kLargestImagePoints)
      return QString("las páginas hasta la %1 suman más de %2 millones de puntos").arg(page).arg(kLargestImagePoints / 1000000);
    char reason[1024] = "";
    if (!TIFFRGBAImageOK(tif.get(), reason)) return QString("la página %1 tiene un formato que no se puede mostrar").arg(page);
    if (!pageDataDecodes(tif.get())) return QString("los datos de la página %1 están dañados o incompletos").arg(page);
    if (TIFFLastDirectory(tif.get())) break;
    if (!TIFFReadDirectory(tif.get())) return QString("la página %1 está dañada").arg(page + 1);
  }
  return {};
}

}  // namespace orq::imaging
