// The markers that open each segment of a WSQ file.
#pragma once

namespace orq::wsq {

inline constexpr unsigned kStartOfImage = 0xFFA0;         // SOI
inline constexpr unsigned kEndOfImage = 0xFFA1;           // EOI
inline constexpr unsigned kStartOfFrame = 0xFFA2;         // SOF
inline constexpr unsigned kStartOfBlock = 0xFFA3;         // SOB
inline constexpr unsigned kTransformTable = 0xFFA4;       // DTT
inline constexpr unsigned kQuantizationTable = 0xFFA5;    // DQT
inline constexpr unsigned kHuffmanTable = 0xFFA6;         // DHT
inline constexpr unsigned kRestartInterval = 0xFFA7;      // DRT
inline constexpr unsigned kComment = 0xFFA8;              // COM
inline constexpr unsigned kRestartFirst = 0xFFB0;         // RST0
inline constexpr unsigned kRestartLast = 0xFFB7;          // RST7

}  // namespace orq::wsq
