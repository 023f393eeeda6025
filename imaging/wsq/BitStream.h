// The bits of a coded block: written most significant bit first, with a zero byte stuffed
// after every 0xFF so that the data never looks like a marker, and the last byte padded
// with one bits; read back until the marker that ends the block.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace orq::wsq {

class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
  void put(uint32_t bits, int count);  // count ≤ 24
  void flush();

 private:
  void emit(uint8_t byte);
  std::vector<uint8_t>& out_;
  uint32_t pending_ = 0;
  int pendingBits_ = 0;
};

class BitReader {
 public:
  // Reads from `data` starting at `position`, which it advances.
  BitReader(std::span<const uint8_t> data, size_t& position) : data_(data), at_(position) {}

  // The next bit, or -1 at a marker (left unread at the position). Throws WsqError when the
  // data ends without one.
  int next();
  // The next `count` bits as a number, or -1 at a marker.
  int32_t number(int count);

 private:
  std::span<const uint8_t> data_;
  size_t& at_;
  uint8_t byte_ = 0;
  int bitsLeft_ = 0;
};

}  // namespace orq::wsq
