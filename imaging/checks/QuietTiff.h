// A TIFF file opened with libtiff for reading, quietly: a damaged or foreign file is an
// answer for the caller (no file, or a failed read), never a message on the console, and no
// single allocation of the library grows past kMostTiffAllocation.
#pragma once

#include <tiffio.h>

#include <filesystem>
#include <memory>

namespace orq::imaging {

inline constexpr tmsize_t kMostTiffAllocation = 64 * 1024 * 1024;

struct TiffCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffFile = std::unique_ptr<TIFF, TiffCloser>;

// Empty when the file does not open as a TIFF.
TiffFile openQuietly(const std::filesystem::path& file);

}  // namespace orq::imaging
