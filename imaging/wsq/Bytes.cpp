// Bounds-checked big-endian reading.
#include "imaging/wsq/Bytes.h"

#include "imaging/wsq/WsqError.h"

namespace orq::wsq {

unsigned ByteReader::u8(const char* what) {
  if (at_ >= bytes_.size()) throw WsqError(std::string("the file ends inside ") + what);
  return bytes_[at_++];
}

unsigned ByteReader::u16(const char* what) {
  const unsigned high = u8(what);
  return (high << 8) | u8(what);
}

uint32_t ByteReader::u32(const char* what) {
  const uint32_t high = u16(what);
  return (high << 16) | u16(what);
}

ByteReader ByteReader::take(size_t count, const char* what) {
  if (count > remaining()) throw WsqError(std::string("the file ends inside ") + what);
  ByteReader part(bytes_.subspan(at_, count));
  at_ += count;
  return part;
}

}  // namespace orq::wsq
