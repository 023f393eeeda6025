// The properties of an image file that the card and document rules look at, read with
// libtiff: per page the size, the resolution, the compression, how strongly a JPEG page was
// compressed, and the page type; for the file, whether it is a TIFF at all.
//
// The codes are those the clerk's scanning software has always used for these properties
// (file type 1 TIFF; page type 1 black and white, 3 8-bit grey; compression type 5 Group 4,
// 6 JPEG; compression info 1024 JPEG of medium compression and medium quality).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace orq::imaging {

enum class FileType { Unknown = 0, Tiff = 1 };

enum class PageType {
  Unknown = 0,
  BlackAndWhite = 1,
  Gray4 = 2,
  Gray8 = 3,
  Palette4 = 4,
  Palette8 = 5,
  Rgb24 = 6,
};

enum class CompressionType {
  Unknown = 0,
  None = 1,
  Group3OneD = 2,
  Group3ModifiedHuffman = 3,
  PackBits = 4,
  Group4 = 5,
  Jpeg = 6,
  Group3TwoD = 8,
  Lzw = 9,
};

inline constexpr int kJpegMediumCompressionMediumQuality = 1024;

struct PageProperties {
  uint32_t width = 0;
  uint32_t height = 0;
  double xDpi = 0;
  double yDpi = 0;
  CompressionType compression = CompressionType::Unknown;
  int compressionInfo = 0;  // kJpegMediumCompressionMediumQuality or 0
  PageType pageType = PageType::Unknown;
};

struct ImageProperties {
  // Tiff only when libtiff reads every page's layout and the file holds every byte of the
  // pages' data (a truncated scan is not a TIFF anybody can read).
  FileType fileType = FileType::Unknown;
  std::vector<PageProperties> pages;  // empty unless fileType is Tiff
};

// Empty when the file does not exist.
std::optional<ImageProperties> readImageProperties(const std::filesystem::path& file);

}  // namespace orq::imaging
