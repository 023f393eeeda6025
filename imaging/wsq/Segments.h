// The table and header segments of a WSQ file: frame header (SOF), transform table (DTT),
// quantisation table (DQT), Huffman tables (DHT), block header (SOB), restart interval
// (DRT) and comments (COM). Each segment is its marker, a 16-bit length that counts itself,
// and its body; the readers take the body and throw WsqError on anything malformed.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "imaging/wsq/Bytes.h"
#include "imaging/wsq/Huffman.h"
#include "imaging/wsq/Quantizer.h"
#include "imaging/wsq/ScaledNumber.h"

namespace orq::wsq {

struct FrameHeader {
  int width = 0;
  int height = 0;
  // Pixels were shifted by `mean` and divided by `scale` before the transform.
  ScaledNumber mean;
  ScaledNumber scale;
};

inline constexpr int kHuffmanTableIds = 8;
using HuffmanDecoders = std::array<std::optional<HuffmanDecoder>, kHuffmanTableIds>;

void writeMarker(ByteWriter& out, unsigned marker);
void writeFrame(ByteWriter& out, const FrameHeader& frame);
void writeTransformTable(ByteWriter& out);
void writeQuantizationTable(ByteWriter& out, const Quantization& q);
void writeHuffmanTable(ByteWriter& out, int id, const HuffmanTable& table);
void writeBlockHeader(ByteWriter& out, int tableId);
void writeComment(ByteWriter& out, std::string_view text);

FrameHeader readFrame(ByteReader body);
// Refuses filters other than the 9/7 pair this codec implements.
void checkTransformTable(ByteReader body);
Quantization readQuantizationTable(ByteReader body);
// One segment may define several tables; each replaces any earlier one of its id.
void readHuffmanTables(ByteReader body, HuffmanDecoders& decoders);
int readBlockHeader(ByteReader body);

}  // namespace orq::wsq
