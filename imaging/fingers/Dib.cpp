// The bitmap block: little-endian header fields, the grey palette, reading from a file.
#include "imaging/fingers/Dib.h"

#include <fstream>

namespace orq {

Dib::Dib(int width, int height) : block_(kPixelOffset + size_t(strideOf(width)) * size_t(height), 0) {
  setInt32(0, int32_t(kInfoHeaderSize));
  setInt32(dib::kWidth, width);
  setInt32(dib::kHeight, height);
  block_[dib::kPlanes] = 1;
  block_[dib::kBitCount] = 8;
}

void Dib::setGreyPalette() {
  for (int i = 0; i < 256; ++i) {
    uint8_t* entry = palette() + 4 * i;
    entry[0] = entry[1] = entry[2] = uint8_t(i);
    entry[3] = 0;
  }
}

int32_t Dib::int32(size_t offset) const {
  const uint8_t* p = block_.data() + offset;
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void Dib::setInt32(size_t offset, int32_t value) {
  for (int i = 0; i < 4; ++i) block_[offset + i] = uint8_t(uint32_t(value) >> (8 * i));
}

uint16_t Dib::int16(size_t offset) const { return uint16_t(block_[offset] | block_[offset + 1] << 8); }

std::optional<Dib> readBmpBlock(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  const auto fileSize = static_cast<int64_t>(in.tellg());
  in.seekg(0);
  const int64_t blockRoom = fileSize - int64_t(Dib::kFileHeaderSize);
  if (blockRoom < int64_t(Dib::kPixelOffset)) return std::nullopt;
  std::vector<uint8_t> header(Dib::kFileHeaderSize + Dib::kInfoHeaderSize);
  if (!in.read(reinterpret_cast<char*>(header.data()), std::streamsize(header.size()))) return std::nullopt;
  Dib info(std::vector<uint8_t>(header.begin() + Dib::kFileHeaderSize, header.end()));
  if (header[0] != 'B' || header[1] != 'M' || info.int32(0) != int32_t(Dib::kInfoHeaderSize)) return std::nullopt;
  const int width = info.width(), height = info.height();
  if (width <= 0 || height <= 0 || info.int16(dib::kBitCount) != 8 || info.int32(dib::kCompression) != 0)
    return std::nullopt;
  const int64_t blockSize = int64_t(Dib::kPixelOffset) + Dib::strideOf(width) * height;
  if (blockSize > blockRoom) return std::nullopt;
  std::vector<uint8_t> block(size_t(blockSize), 0);
  in.seekg(std::streamoff(Dib::kFileHeaderSize));
  if (!in.read(reinterpret_cast<char*>(block.data()), std::streamsize(blockSize))) return std::nullopt;
  return Dib(std::move(block));
}

}  // namespace orq
