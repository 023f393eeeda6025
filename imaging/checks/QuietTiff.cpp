#include "imaging/checks/QuietTiff.h"

#include <cstdarg>

namespace orq::imaging {
namespace {

int ignoreMessage(TIFF*, void*, const char*, const char*, va_list) { return 1; }

}  // namespace

TiffFile openQuietly(const std::filesystem::path& file) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(options, ignoreMessage, nullptr);
  TIFFOpenOptionsSetWarningHandlerExtR(options, ignoreMessage, nullptr);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMostTiffAllocation);
  TiffFile tif(TIFFOpenExt(file.c_str(), "r", options));
  TIFFOpenOptionsFree(options);
  return tif;
}

}  // namespace orq::imaging
