// The in-memory device-independent bitmap of an 8-bit image: one block holding the 40-byte
// information header, a 256-entry palette (blue, green, red, reserved) and the pixel rows,
// bottom row first, each padded to a multiple of 4 bytes. A BMP file is the 14-byte file
// header followed by this block.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace orq {

class Dib {
 public:
  static constexpr size_t kInfoHeaderSize = 40;
  static constexpr size_t kPaletteSize = 1024;
  static constexpr size_t kPixelOffset = kInfoHeaderSize + kPaletteSize;  // 1064
  static constexpr size_t kFileHeaderSize = 14;

  // A block for a width × height image: header fields zero but for size 40, width, height,
  // one plane and 8 bits; palette and pixels zero.
  Dib(int width, int height);
  // Takes a block as read; the caller has checked that it holds its pixels.
  explicit Dib(std::vector<uint8_t> block) : block_(std::move(block)) {}

  static int64_t strideOf(int64_t width) { return (width + 3) / 4 * 4; }

  int width() const { return int32(4); }
  int height() const { return int32(8); }
  int stride() const { return int(strideOf(width())); }
  uint8_t* row(int storedRow) { return block_.data() + kPixelOffset + size_t(storedRow) * stride(); }
  const uint8_t* row(int storedRow) const { return block_.data() + kPixelOffset + size_t(storedRow) * stride(); }
  uint8_t* palette() { return block_.data() + kInfoHeaderSize; }
  const uint8_t* palette() const { return block_.data() + kInfoHeaderSize; }
  void setGreyPalette();

  // Header fields by their byte offset in the information header.
  int32_t int32(size_t offset) const;
  void setInt32(size_t offset, int32_t value);
  uint16_t int16(size_t offset) const;

  const std::vector<uint8_t>& block() const { return block_; }

 private:
  std::vector<uint8_t> block_;
};

// Offsets of the information header's fields.
namespace dib {
inline constexpr size_t kWidth = 4, kHeight = 8, kPlanes = 12, kBitCount = 14, kCompression = 16,
                        kImageSize = 20, kXPelsPerMeter = 24, kYPelsPerMeter = 28, kColorsUsed = 32,
                        kColorsImportant = 36;
}

// Reads a BMP file into a block: the file must have a 14-byte file header, a 40-byte
// information header of an uncompressed, bottom-up 8-bit image, and the whole block
// (palette and every row). Nothing for a missing, short or other kind of file.
std::optional<Dib> readBmpBlock(const std::filesystem::path& file);

}  // namespace orq
