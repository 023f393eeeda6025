// Compression: shift and scale the pixels to about ±128, decompose, choose bin widths for
// the bit rate, quantise, and code the three blocks (the first with its own Huffman table,
// the other two sharing one).
#include <algorithm>
#include <cmath>

#include "imaging/wsq/Codec.h"
#include "imaging/wsq/CoefficientCoder.h"
#include "imaging/wsq/Markers.h"
#include "imaging/wsq/NistComment.h"
#include "imaging/wsq/Segments.h"
#include "imaging/wsq/Wavelet.h"
#include "imaging/wsq/WsqError.h"

namespace orq::wsq {
namespace {

constexpr double kLargestBitRate = 8.0;

// The mean and the scale that brings the farthest pixel to 128 from it, as the frame header
// carries them (the transform works with the rounded values the decoder will see).
FrameHeader frameFor(const uint8_t* pixels, int width, int height) {
  const size_t n = size_t(width) * height;
  uint64_t sum = 0;
  const auto [low, high] = std::minmax_element(pixels, pixels + n);
  for (size_t i = 0; i < n; ++i) sum += pixels[i];
  FrameHeader frame{width, height, scaled(double(sum) / double(n), 0xFFFF), {}};
  const double mean = frame.mean.value();
  frame.scale = scaled(std::max(mean - *low, *high - mean) / 128.0, 0xFFFF);
  if (frame.scale.digits == 0) frame.scale = {0, 1};  // a flat image: nothing to scale
  return frame;
}

void writeBlock(ByteWriter& out, int tableId, std::span<const int> values, const HuffmanTable& table) {
  if (values.empty()) return;
  writeBlockHeader(out, tableId);
  encodeBlock(values, table, out.bytes());
}

// Codes blocks sharing one Huffman table (written first when any of them holds values).
void writeBlocks(ByteWriter& out, int tableId, std::initializer_list<std::span<const int>> blocks) {
  SymbolFrequencies frequencies{};
  for (const auto& block : blocks) countSymbols(block, frequencies);
  if (std::all_of(frequencies.begin(), frequencies.end(), [](uint64_t f) { return f == 0; })) return;
  const HuffmanTable table = buildTable(frequencies);
  writeHuffmanTable(out, tableId, table);
  for (const auto& block : blocks) writeBlock(out, tableId, block, table);
}

}  // namespace

std::vector<uint8_t> encode(const uint8_t* pixels, int width, int height, const EncodeOptions& options) {
  requireDecomposable(width, height);
  if (!pixels) throw WsqError("no hay puntos que comprimir");
  if (!(options.bitRate > 0 && options.bitRate <= kLargestBitRate))
    throw WsqError("la tasa de bits debe ser mayor que 0 y de a lo sumo 8 bits por punto");

  const FrameHeader frame = frameFor(pixels, width, height);
  const float mean = float(frame.mean.value());
  const float scale = float(frame.scale.value());
  std::vector<float> image(size_t(width) * height);
  for (size_t i = 0; i < image.size(); ++i) image[i] = (pixels[i] - mean) / scale;

  const Decomposition tree = decomposition(width, height);
  decompose(image, width, tree);
  const Quantization q = chooseBins(image, width, tree, options.bitRate);
  const std::vector<int> values = quantize(image, width, tree, q);

  ByteWriter out;
  writeMarker(out, kStartOfImage);
  writeComment(out, nistComment(width, height, options.ppi, options.bitRate));
  if (!options.comment.empty()) writeComment(out, options.comment);
  writeTransformTable(out);
  writeQuantizationTable(out, q);
  writeFrame(out, frame);
  const std::span<const int> all(values);
  const size_t first = codedCount(tree, q, kBlockStart[0], kBlockStart[1]);
  const size_t second = codedCount(tree, q, kBlockStart[1], kBlockStart[2]);
  writeBlocks(out, 0, {all.subspan(0, first)});
  writeBlocks(out, 1, {all.subspan(first, second), all.subspan(first + second)});
  writeMarker(out, kEndOfImage);
  return std::move(out.bytes());
}

}  // namespace orq::wsq
