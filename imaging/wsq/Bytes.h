// Big-endian byte writing and bounds-checked reading of a WSQ file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orq::wsq {

class ByteWriter {
 public:
  void u8(unsigned value) { bytes_.push_back(uint8_t(value)); }
  void u16(unsigned value) { u8(value >> 8); u8(value); }
  void u32(uint32_t value) { u16(value >> 16); u16(value & 0xFFFF); }
  void append(std::span<const uint8_t> more) { bytes_.insert(bytes_.end(), more.begin(), more.end()); }
  std::vector<uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// Reads from a span; running past its end throws WsqError naming `what` was being read.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  unsigned u8(const char* what);
  unsigned u16(const char* what);
  uint32_t u32(const char* what);
  // The next `count` bytes as a reader of their own (a segment's body).
  ByteReader take(size_t count, const char* what);
  std::span<const uint8_t> rest() const { return bytes_.subspan(at_); }
  size_t position() const { return at_; }
  void skip(size_t count) { at_ += count; }
  bool atEnd() const { return at_ >= bytes_.size(); }
  size_t remaining() const { return bytes_.size() - at_; }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
};

}  // namespace orq::wsq
