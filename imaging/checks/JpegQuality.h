// How much a JPEG-compressed page was compressed, judged from what the file holds: the
// luminance quantisation table of its JPEG stream, matched against the tables that the
// usual JPEG encoders make for each quality from 1 to 100 (the IJG scale).
//
// The card and document rules ask for "medium compression and medium quality". That is the
// band of qualities below: under it the ridges of a scanned card blur into blocks, above it
// the files grow several times without showing more. The capture windows save at
// kMediumJpegQuality, the middle of the encoders' usual range.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace orq::imaging {

inline constexpr int kMediumJpegQualityLowest = 50;
inline constexpr int kMediumJpegQualityHighest = 85;
inline constexpr int kMediumJpegQuality = 75;

// 64 quantisation steps in the order of the JPEG stream (zig-zag).
using QuantTable = std::array<uint16_t, 64>;

// The first luminance (id 0) table of the DQT segments in `jpeg`, which may be a whole
// stream or the tables-only stream a TIFF keeps apart; empty when there is none.
std::optional<QuantTable> luminanceTable(std::string_view jpeg);

// The IJG quality (1..100) whose standard luminance table is closest to `table`.
int estimateJpegQuality(const QuantTable& table);

inline bool isMediumJpegQuality(int quality) {
  return quality >= kMediumJpegQualityLowest && quality <= kMediumJpegQualityHighest;
}

}  // namespace orq::imaging
