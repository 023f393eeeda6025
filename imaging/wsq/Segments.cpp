// Writing and reading the segments' bodies.
#include "imaging/wsq/Segments.h"

#include <cmath>

#include "imaging/wsq/Markers.h"
#include "imaging/wsq/Wavelet.h"
#include "imaging/wsq/WsqError.h"

namespace orq::wsq {
namespace {

// The frame body is 15 bytes (the two levels, height, width, two scaled numbers of 3 bytes each,
// the version byte and a 16-bit field), plus the 2 bytes the length counts of itself: 17.
constexpr unsigned kFrameLength = 17;
// Three bytes for the bin centre and six for each of the 64 subbands' bin and zero-bin widths make
// a 387-byte body; with the length field, 389.
constexpr unsigned kQuantizationLength = 389;
constexpr unsigned kEncoderVersion = 2;
// Taps are read back from decimals of at most ten digits, so a read tap can differ from the
// constant by rounding; this bound absorbs that.
constexpr double kFilterTolerance = 1e-6;

void writeSegment(ByteWriter& out, unsigned marker, ByteWriter& body) {
  out.u16(marker);
  // The length counts its own two bytes, so the one-byte body of a block header goes out with
  // length 3.
  out.u16(unsigned(body.bytes().size()) + 2);
  out.append(body.bytes());
}

void put16(ByteWriter& out, const ScaledNumber& n) {
  out.u8(n.scale);
  out.u16(n.digits);
}

ScaledNumber get16(ByteReader& in, const char* what) {
  ScaledNumber n;
  n.scale = in.u8(what);
  n.digits = in.u16(what);
  return n;
}

// Readers get the body without marker and length, hence the 2 taken off the declared length.
void expectLength(const ByteReader& body, size_t length, const char* what) {
  if (body.remaining() != length - 2) throw WsqError(std::string("the ") + what + " has the wrong length");
}

}  // namespace

void writeMarker(ByteWriter& out, unsigned marker) { out.u16(marker); }

void writeFrame(ByteWriter& out, const FrameHeader& frame) {
  ByteWriter body;
  body.u8(0);    // black
  body.u8(255);  // white
  body.u16(unsigned(frame.height));
  body.u16(unsigned(frame.width));
  put16(body, frame.mean);
  put16(body, frame.scale);
  body.u8(kEncoderVersion);
  body.u16(0);  // software implementation
  writeSegment(out, kStartOfFrame, body);
}

FrameHeader readFrame(ByteReader body) {
  expectLength(body, kFrameLength, "frame header");
  FrameHeader frame;
  // Only the sizes and the two scaled numbers are kept; the version and implementation bytes at
  // the end stay unread.
  body.skip(2);  // black and white levels
  frame.height = int(body.u16("the frame header"));
  frame.width = int(body.u16("the frame header"));
  frame.mean = get16(body, "the frame header");
  frame.scale = get16(body, "the frame header");
  return frame;
}

void writeTransformTable(ByteWriter& out) {
  ByteWriter body;
  // The body is the two tap counts, then 5 low-pass and 4 high-pass taps of 6 bytes each (sign,
  // scale, 32-bit digits): 56 bytes.
  body.u8(kLowPass.size());
  body.u8(kHighPass.size());
  // The filters are symmetric: their centre tap and right half say it all.
  auto half = [&](const auto& filter) {
    for (size_t i = filter.size() / 2; i < filter.size(); ++i) {
      // The sign has its own byte, so only the magnitude is scaled, into as many decimal digits as
      // a 32-bit integer holds.
      const auto n = scaled(std::fabs(filter[i]), 0xFFFFFFFF);
      body.u8(filter[i] < 0 ? 1 : 0);
      body.u8(n.scale);
      body.u32(n.digits);
    }
  };
  half(kLowPass);
  half(kHighPass);
  writeSegment(out, kTransformTable, body);
}

void checkTransformTable(ByteReader body) {
  const unsigned lowTaps = body.u8("the transform table");
  const unsigned highTaps = body.u8("the transform table");
  if (lowTaps != kLowPass.size() || highTaps != kHighPass.size())
    throw WsqError("the transform table names filters of " + std::to_string(lowTaps) + " and " +
                   std::to_string(highTaps) + " taps; only the 9/7 pair is supported");
  auto check = [&](const auto& filter) {
    for (size_t i = filter.size() / 2; i < filter.size(); ++i) {
      const bool negative = body.u8("the transform table") != 0;
      ScaledNumber n;
      n.scale = body.u8("the transform table");
      n.digits = body.u32("the transform table");
      const double value = negative ? -n.value() : n.value();
      if (std::fabs(value - filter[i]) > kFilterTolerance)
        throw WsqError("the transform table's filters are not the standard 9/7 pair");
    }
  };
  check(kLowPass);
  check(kHighPass);
  // The tap counts fix the length, so any byte left after the last tap means a malformed table.
  if (!body.atEnd()) throw WsqError("the transform table has the wrong length");
}

void writeQuantizationTable(ByteWriter& out, const Quantization& q) {
  ByteWriter body;
  // With a 16-bit limit, 0.44 is multiplied by ten while the next step stays under 65535, giving
  // digits 44000 and scale 5.
  put16(body, scaled(q.binCenter, 0xFFFF));
  for (int k = 0; k < kSubbands; ++k) {
    put16(body, scaled(q.bin[k], 0xFFFF));
    put16(body, scaled(q.zeroBin[k], 0xFFFF));
  }
  writeSegment(out, kQuantizationTable, body);
}

Quantization readQuantizationTable(ByteReader body) {
  expectLength(body, kQuantizationLength, "quantisation table");
  Quantization q;
  q.binCenter = get16(body, "the quantisation table").value();
  for (int k = 0; k < kSubbands; ++k) {
    q.bin[k] = get16(body, "the quantisation table").value();
    q.zeroBin[k] = get16(body, "the quantisation table").value();
  }
  // The four finest diagonal subbands are never coded, whatever the table says.
  for (int k = kCodedSubbands; k < kSubbands; ++k) q.bin[k] = q.zeroBin[k] = 0;
  return q;
}

void writeHuffmanTable(ByteWriter& out, int id, const HuffmanTable& table) {
  ByteWriter body;
  body.u8(unsigned(id));
  for (uint8_t n : table.counts) body.u8(n);
  for (uint8_t s : table.symbols) body.u8(s);
  writeSegment(out, kHuffmanTable, body);
}

void readHuffmanTables(ByteReader body, HuffmanDecoders& decoders) {
  // Tables are read one after another until the body is used up; each one's symbol count is the
  // sum of its counts, checked before the symbols are read.
  do {
    const unsigned id = body.u8("a Huffman table");
    // The id indexes the fixed array of decoders, so one out of range is refused before it is
    // used.
    if (id >= kHuffmanTableIds) throw WsqError("a Huffman table has the undefined number " + std::to_string(id));
    HuffmanTable table;
    size_t total = 0;
    for (auto& n : table.counts) total += n = uint8_t(body.u8("a Huffman table"));
    // Counts are single bytes, so their sum can exceed the 256 values a symbol byte can take; such
    // a table is refused.
    if (total > 256) throw WsqError("a Huffman table has more than 256 symbols");
    for (size_t i = 0; i < total; ++i) table.symbols.push_back(uint8_t(body.u8("a Huffman table")));
    decoders[id].emplace(table);
  } while (!body.atEnd());
}

void writeBlockHeader(ByteWriter& out, int tableId) {
  ByteWriter body;
  body.u8(unsigned(tableId));
  writeSegment(out, kStartOfBlock, body);
}

int readBlockHeader(ByteReader body) {
  expectLength(body, 3, "block header");
  return int(body.u8("the block header"));
}

void writeComment(ByteWriter& out, std::string_view text) {
  // The 16-bit length counts itself, so at most 65533 bytes of text fit (65533 + 2 = 65535).
  if (text.size() > 0xFFFF - 2) throw WsqError("a comment is longer than a segment can hold");
  ByteWriter body;
  body.append({reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  writeSegment(out, kComment, body);
}

}  // namespace orq::wsq
