// TIFF files written with libtiff for the tests of the image rules and of the request saves:
// a card as the card window saves it, A4 document pages, and variations of them.
#pragma once

#include <tiffio.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "imaging/checks/JpegQuality.h"

namespace orq::test {

struct TiffPage {
  uint32_t width = 2400;
  uint32_t height = 1500;
  float dpi = 300;
  uint16_t compression = COMPRESSION_JPEG;
  uint16_t bits = 8;  // 1 for black and white
  uint16_t samples = 1;
  uint16_t photometric = PHOTOMETRIC_MINISBLACK;
  int jpegQuality = imaging::kMediumJpegQuality;
  uint16_t resolutionUnit = RESUNIT_INCH;
};

// 2400 × 1500 pixels at 300 dpi, 8-bit grey, JPEG of medium quality: a card that passes.
inline TiffPage cardPage() { return {}; }

// A4 portrait at 300 dpi, grey JPEG: a document page that passes.
inline TiffPage a4GreyPage() { return {2480, 3508}; }

// A4 portrait at 300 dpi, black and white, Group 4.
inline TiffPage a4Group4Page() {
  TiffPage page = a4GreyPage();
  page.compression = COMPRESSION_CCITTFAX4;
  page.bits = 1;
  page.photometric = PHOTOMETRIC_MINISWHITE;
  return page;
}

inline void writeTiff(const std::filesystem::path& file, const std::vector<TiffPage>& pages) {
  TIFF* tif = TIFFOpen(file.c_str(), "w");
  if (!tif) throw std::runtime_error("cannot write " + file.string());
  for (const TiffPage& page : pages) {
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, page.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, page.height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, page.bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, page.samples);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, page.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, page.compression);
    if (page.compression == COMPRESSION_JPEG) TIFFSetField(tif, TIFFTAG_JPEGQUALITY, page.jpegQuality);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, page.dpi);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, page.dpi);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, page.resolutionUnit);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 64u);
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, pages.size() > 1 ? FILETYPE_PAGE : 0);
    const tmsize_t rowBytes = TIFFScanlineSize(tif);
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
    for (uint32_t y = 0; y < page.height; ++y) {
      // Ridges of a sort in grey; a plain sheet in black and white, which Group 4 takes quickly.
      for (size_t x = 0; x < row.size(); ++x) row[x] = page.bits == 1 ? 0 : uint8_t((x * 7 + y * 3) & 0xFF);
      if (TIFFWriteScanline(tif, row.data(), y, 0) < 0) throw std::runtime_error("cannot write a row");
    }
    TIFFWriteDirectory(tif);
  }
  TIFFClose(tif);
}

// An uncompressed 8-bit grey page of width × height at 300 dpi with its layout before its
// data, as some scanners write it, followed by `dataBytes` bytes of pixels: fewer than the page
// needs make a file cut short, or a small file that merely claims a size.
inline std::string layoutFirstTiff(uint32_t width, uint32_t height, size_t dataBytes) {
  constexpr uint32_t entries = 12, dataAt = 8 + 2 + entries * 12 + 4 + 16;
  std::string bytes = "II";
  const auto u16 = [&](uint32_t v) { bytes += char(v & 0xFF), bytes += char(v >> 8 & 0xFF); };
  const auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  const auto entry = [&](uint16_t tag, uint16_t type, uint32_t value) {
    u16(tag), u16(type), u32(1);
    type == 3 ? (u16(value), u16(0)) : u32(value);
  };
  u16(42), u32(8), u16(entries);
  entry(256, 4, width), entry(257, 4, height), entry(258, 3, 8), entry(259, 3, 1), entry(262, 3, 1);
  entry(273, 4, dataAt), entry(277, 3, 1), entry(278, 4, height), entry(279, 4, uint32_t(uint64_t(width) * height));
  entry(282, 5, dataAt - 16), entry(283, 5, dataAt - 8), entry(296, 3, 2);
  u32(0);
  u32(300), u32(1), u32(300), u32(1);
  return bytes + std::string(dataBytes, '\x80');
}

}  // namespace orq::test
