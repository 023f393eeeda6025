// Bit writing and reading with 0xFF stuffing.
#include "imaging/wsq/BitStream.h"

#include "imaging/wsq/WsqError.h"

namespace orq::wsq {

void BitWriter::emit(uint8_t byte) {
  out_.push_back(byte);
  if (byte == 0xFF) out_.push_back(0x00);
}

void BitWriter::put(uint32_t bits, int count) {
  pending_ = (pending_ << count) | (bits & ((1u << count) - 1));
  pendingBits_ += count;
  while (pendingBits_ >= 8) {
    pendingBits_ -= 8;
    emit(uint8_t(pending_ >> pendingBits_));
  }
  pending_ &= (1u << pendingBits_) - 1;
}

void BitWriter::flush() {
  if (pendingBits_ > 0) put((1u << (8 - pendingBits_)) - 1, 8 - pendingBits_);
}

int BitReader::next() {
  if (bitsLeft_ == 0) {
    if (at_ >= data_.size()) throw WsqError("the file ends inside a coded block");
    const uint8_t byte = data_[at_];
    if (byte == 0xFF) {
      if (at_ + 1 >= data_.size()) throw WsqError("the file ends inside a coded block");
      if (data_[at_ + 1] != 0x00) return -1;  // a marker
      ++at_;
    }
    ++at_;
    byte_ = byte;
    bitsLeft_ = 8;
  }
  --bitsLeft_;
  return (byte_ >> bitsLeft_) & 1;
}

int32_t BitReader::number(int count) {
  int32_t value = 0;
  for (int i = 0; i < count; ++i) {
    const int bit = next();
    if (bit < 0) return -1;
    value = (value << 1) | bit;
  }
  return value;
}

}  // namespace orq::wsq
