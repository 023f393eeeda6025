#include "exchange/CleanBase64.h"

#include <array>
#include <cstdint>

namespace orq::exchange::mime {
namespace {

constexpr uint8_t kLineEnd = 0xfe, kOther = 0xff;

constexpr std::array<uint8_t, 256> kValues = [] {
  std::array<uint8_t, 256> values{};
  values.fill(kOther);
  const char* letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (uint8_t i = 0; i < 64; ++i) values[uint8_t(letters[i])] = i;
  values['\r'] = values['\n'] = kLineEnd;
  return values;
}();

}  // namespace

std::optional<std::string> decodeCleanBase64(std::string_view text) {
  // The padding: up to two '=' at the end, line ends around them aside.
  size_t end = text.size();
  while (end > 0 && kValues[uint8_t(text[end - 1])] == kLineEnd) --end;
  int padding = 0;
  while (end > 0 && text[end - 1] == '=' && padding < 2) --end, ++padding;
  std::string bytes(text.size() / 4 * 3 + 3, '\0');
  char* out = bytes.data();
  uint32_t group = 0;
  int letters = 0;
  for (size_t i = 0; i < end; ++i) {
    const uint8_t value = kValues[uint8_t(text[i])];
    if (value == kLineEnd) continue;
    if (value == kOther) return std::nullopt;
    group = group << 6 | value;
    if (++letters == 4) {
      *out++ = char(group >> 16);
      *out++ = char(group >> 8);
      *out++ = char(group);
      group = 0;
      letters = 0;
    }
  }
  if ((letters + padding) % 4 != 0 || (padding > 0 && letters == 0)) return std::nullopt;
  if (letters == 3) {
    *out++ = char(group >> 10);
    *out++ = char(group >> 2);
  } else if (letters == 2) {
    *out++ = char(group >> 4);
  }
  bytes.resize(size_t(out - bytes.data()));
  return bytes;
}

}  // namespace orq::exchange::mime
