#include "imaging/scanner/PageSteps.h"

#include <QFile>
#include <leptonica/allheaders.h>

#include <cmath>
#include <numbers>

#include "base/FolderFile.h"

namespace orq::imaging {

double measureSkew(const Pix& page) {
  PixPtr bw(pixConvertTo1(const_cast<Pix*>(&page), 130));
  if (!bw) return 0;
  l_float32 correction = 0, confidence = 0;
  // Lines sub-sampled by 4 for the sweep of whole degrees, by 2 for the search of tenths.
  if (pixFindSkewSweepAndSearch(bw.get(), &correction, &confidence, 4, 2, 45.0f, 1.0f, 0.1f) != 0) return 0;
  // Leptonica's own deskew leaves a page alone below this confidence (no clear lines to go by).
  constexpr l_float32 kLowestConfidence = 3.0f;
  if (confidence < kLowestConfidence) return 0;
  // Leptonica gives the turn that straightens the page; the skew is the opposite.
  return -std::round(correction * 10.0) / 10.0 + 0.0;  // + 0.0: no "-0.00" for a straight page
}

PixPtr rotatePage(const Pix& source, double degrees) {
  Pix* page = const_cast<Pix*>(&source);
  const double turns = degrees / 90.0;
  PixPtr turned;
  if (std::abs(turns - std::round(turns)) < 1e-9) {
    turned.reset(pixRotateOrth(page, ((long(std::round(turns)) % 4) + 4) % 4));
  } else {
    const double radians = degrees * std::numbers::pi / 180.0;
    const int w = pixGetWidth(page), h = pixGetHeight(page);
    const int width = int(std::ceil(std::abs(w * std::cos(radians)) + std::abs(h * std::sin(radians))));
    const int height = int(std::ceil(std::abs(w * std::sin(radians)) + std::abs(h * std::cos(radians))));
    const l_int32 type = pixGetDepth(page) == 1 ? L_ROTATE_SAMPLING : L_ROTATE_AREA_MAP;
    turned.reset(pixRotate(page, l_float32(radians), type, L_BRING_IN_WHITE, width, height));
  }
  if (turned) pixCopyResolution(turned.get(), page);
  return turned;
}

PixPtr pageAtDepth(const Pix& source, int depth) {
  Pix* page = const_cast<Pix*>(&source);
  PixPtr result;
  if (depth == 1) return toBlackAndWhite(source);
  if (depth == 24) result.reset(pixConvertTo32(page));
  else if (pixGetDepth(page) == 32) result.reset(pixOctreeColorQuant(page, depth == 4 ? 16 : 240, 0));
  else result = toGray8(source);
  if (result && depth == 4 && pixGetDepth(result.get()) == 8 && !pixGetColormap(result.get()))
    result.reset(pixConvertGrayToColormap(result.get()));
  if (result) pixCopyResolution(result.get(), page);
  return result;
}

bool writeAcquiredPage(const std::filesystem::path& folder, const Pix& source) {
  Pix* page = const_cast<Pix*>(&source);
  const std::string bmp = folderFile(folder, "OUT.BMP").string();
  const std::string tif = folderFile(folder, "OUT.TIF").string();
  const l_int32 tiffFormat = pixGetDepth(page) == 1 ? IFF_TIFF_G4 : IFF_TIFF_LZW;
  return pixWrite(bmp.c_str(), page, IFF_BMP) == 0 && pixWrite(tif.c_str(), page, tiffFormat) == 0;
}

}  // namespace orq::imaging
