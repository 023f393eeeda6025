// Decompression: read the segments in file order (tables may come before or between the
// blocks), decode the blocks into one run of quantised values, then dequantise,
// reconstruct and shift back to pixels. Every inconsistency is refused with WsqError.
#include <cstdio>
#include <optional>

#include "imaging/wsq/CoefficientCoder.h"
#include "imaging/wsq/Codec.h"
#include "imaging/wsq/Markers.h"
#include "imaging/wsq/NistComment.h"
#include "imaging/wsq/Segments.h"
#include "imaging/wsq/Wavelet.h"
#include "imaging/wsq/WsqError.h"

namespace orq::wsq {
namespace {

std::string hex(unsigned marker) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", marker);
  return text;
}

// What has been read so far.
struct Reading {
  std::optional<FrameHeader> frame;
  std::optional<Quantization> quantization;
  std::optional<Decomposition> tree;  // set at the first block
  bool transformTable = false;
  HuffmanDecoders tables;
  std::vector<int> values;
  size_t expected = 0;
  int ppi = -1;

  void startBlocks() {
    if (!frame || !quantization || !transformTable)
      throw WsqError("a block comes before the frame header, transform table or quantisation table");
    if (tree) return;
    tree = decomposition(frame->width, frame->height);
    expected = codedCount(*tree, *quantization, 0, kCodedSubbands);
    values.reserve(expected);
  }
};

uint8_t toPixel(float value) {
  const float v = value + 0.5f;
  if (!(v > 0)) return 0;  // also NaN from a hostile table
  if (v >= 255) return 255;
  return uint8_t(v);
}

}  // namespace

GreyImage decode(std::span<const uint8_t> file) {
  ByteReader in(file);
  if (file.size() < 2 || in.u16("the first marker") != kStartOfImage)
    throw WsqError("not a WSQ file (it does not begin with the start-of-image marker)");
  Reading r;
  for (;;) {
    const unsigned marker = in.u16("a segment marker");
    if (marker == kEndOfImage) break;
    if ((marker >> 8) != 0xFF) throw WsqError("a segment marker is missing at byte " + std::to_string(in.position() - 2));
    const unsigned length = in.u16("a segment length");
    if (length < 2) throw WsqError("a segment has a length below 2");
    ByteReader body = in.take(length - 2, "a segment");
    switch (marker) {
      case kStartOfFrame:
        if (r.frame) throw WsqError("the file has two frame headers");
        r.frame = readFrame(body);
        requireDecomposable(r.frame->width, r.frame->height);
        break;
      case kTransformTable:
        checkTransformTable(body);
        r.transformTable = true;
        break;
      case kQuantizationTable:
        if (r.tree) throw WsqError("the quantisation table changes between blocks");
        r.quantization = readQuantizationTable(body);
        break;
      case kHuffmanTable:
        readHuffmanTables(body, r.tables);
        break;
      case kRestartInterval:  // restart markers are simply stepped over
        break;
      case kComment:
        if (r.ppi < 0) {
          const auto text = body.rest();
          r.ppi = ppiOfComment({reinterpret_cast<const char*>(text.data()), text.size()});
        }
        break;
      case kStartOfBlock: {
        r.startBlocks();
        const int id = readBlockHeader(body);
        if (id >= kHuffmanTableIds || !r.tables[id])
          throw WsqError("a block uses Huffman table " + std::to_string(id) + ", which is not defined");
        size_t position = in.position();
        decodeBlock(file, position, *r.tables[id], r.values, r.expected);
        in.skip(position - in.position());
        break;
      }
      default:
        throw WsqError("unexpected marker " + hex(marker));
    }
  }
  if (!r.frame || !r.quantization || !r.transformTable)
    throw WsqError("the file lacks its frame header, transform table or quantisation table");
  if (!r.tree) r.startBlocks();
  if (r.values.size() != r.expected)
    throw WsqError("the blocks hold " + std::to_string(r.values.size()) + " values; the image needs " +
                   std::to_string(r.expected));

  const int width = r.frame->width;
  std::vector<float> image(size_t(width) * r.frame->height, 0.0f);
  dequantize(r.values, image, width, *r.tree, *r.quantization);
  reconstruct(image, width, *r.tree);
  GreyImage out{width, r.frame->height, std::vector<uint8_t>(image.size()), r.ppi};
  const float mean = float(r.frame->mean.value());
  const float scale = float(r.frame->scale.value());
  for (size_t i = 0; i < image.size(); ++i) out.pixels[i] = toPixel(image[i] * scale + mean);
  return out;
}

}  // namespace orq::wsq
