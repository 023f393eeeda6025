// Quantisation tables of a JPEG stream and the quality they were made with.
#include "imaging/checks/JpegQuality.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace orq::imaging {
namespace {

// The luminance table of the JPEG standard (Annex K), at quality 50, in zig-zag order.
constexpr QuantTable kStandardLuminance = {
    16, 11, 12, 14, 12, 10, 16, 14, 13, 14, 18, 17, 16,  19,  24,  40,  26,  24,  22,  22,  24, 49,
    35, 37, 29, 40, 58, 51, 61, 60, 57, 51, 56, 55, 64,  72,  92,  78,  64,  68,  87,  69,  55, 56,
    80, 109, 81, 87, 95, 98, 103, 104, 103, 62, 77, 113, 121, 112, 100, 120, 92, 101, 103, 99};

// The table an IJG-style encoder makes for `quality`, limited to baseline steps.
QuantTable scaledStandardTable(int quality) {
  const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
  QuantTable table{};
  for (size_t i = 0; i < table.size(); ++i)
    table[i] = static_cast<uint16_t>(std::clamp((kStandardLuminance[i] * scale + 50) / 100, 1, 255));
  return table;
}

uint8_t byteAt(std::string_view s, size_t i) { return static_cast<uint8_t>(s[i]); }

// Tables of one DQT segment's body; the luminance one, if the segment holds it.
std::optional<QuantTable> luminanceInSegment(std::string_view body) {
  size_t pos = 0;
  while (pos < body.size()) {
    const uint8_t precisionAndId = byteAt(body, pos++);
    const bool wide = (precisionAndId >> 4) != 0;
    const size_t bytes = wide ? 128 : 64;
    if (body.size() - pos < bytes) return std::nullopt;
    if ((precisionAndId & 0x0F) == 0) {
      QuantTable table{};
      for (size_t k = 0; k < 64; ++k)
        table[k] = wide ? static_cast<uint16_t>(byteAt(body, pos + 2 * k) << 8 | byteAt(body, pos + 2 * k + 1))
                        : byteAt(body, pos + k);
      return table;
    }
    pos += bytes;
  }
  return std::nullopt;
}

}  // namespace

std::optional<QuantTable> luminanceTable(std::string_view jpeg) {
  size_t i = 0;
  while (i + 1 < jpeg.size()) {
    if (byteAt(jpeg, i) != 0xFF) {
      ++i;
      continue;
    }
    const uint8_t marker = byteAt(jpeg, i + 1);
    if (marker == 0xFF || marker == 0x00) {  // fill byte, or a stuffed byte of coded data
      ++i;
      continue;
    }
    const bool standalone = marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9);
    if (standalone) {
      if (marker == 0xD9) return std::nullopt;  // end of image
      i += 2;
      continue;
    }
    if (marker == 0xDA || i + 3 >= jpeg.size()) return std::nullopt;  // coded data: the tables come before it
    const size_t length = size_t(byteAt(jpeg, i + 2)) << 8 | byteAt(jpeg, i + 3);
    if (length < 2 || i + 2 + length > jpeg.size()) return std::nullopt;
    if (marker == 0xDB)
      if (auto table = luminanceInSegment(jpeg.substr(i + 4, length - 2))) return table;
    i += 2 + length;
  }
  return std::nullopt;
}

int estimateJpegQuality(const QuantTable& table) {
  int best = 1;
  long bestError = std::numeric_limits<long>::max();
  for (int quality = 1; quality <= 100; ++quality) {
    const QuantTable candidate = scaledStandardTable(quality);
    long error = 0;
    for (size_t i = 0; i < table.size(); ++i) error += std::labs(long(table[i]) - long(candidate[i]));
    if (error < bestError) {
      bestError = error;
      best = quality;
    }
  }
  return best;
}

}  // namespace orq::imaging
