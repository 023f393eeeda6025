// Little-endian integers inside MDX buffers, whatever the host's alignment rules.
#pragma once

#include <cstdint>
#include <cstring>

namespace orq::dbf {

// Built byte by byte, so it works at any alignment and host byte order; bytes 01 02 03 04 give
// 0x04030201. p[3] is widened before the 24-bit shift because a uint8_t promotes to int, where
// 0x80 << 24 would overflow.
inline uint32_t getLe32(const void* at) {
  const auto* p = static_cast<const uint8_t*>(at);
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline uint16_t getLe16(const void* at) {
  const auto* p = static_cast<const uint8_t*>(at);
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Lowest byte first, matching getLe32.
inline void putLe32(void* at, uint32_t value) {
  auto* p = static_cast<uint8_t*>(at);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

inline void putLe16(void* at, uint16_t value) {
  auto* p = static_cast<uint8_t*>(at);
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace orq::dbf
