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
  const auto* in = reinterpret_cast<const uint8_t*>(text.data());
  for (size_t i = 0; i < end; ++i) {
    // Whole groups of four letters, the bulk of every line, in one step.
    while (letters == 0 && i + 4 <= end) {
      const uint8_t a = kValues[in[i]], b = kValues[in[i + 1]], c = kValues[in[i + 2]], d = kValues[in[i + 3]];
      if ((a | b | c | d) >= 64) break;
      const uint32_t whole = uint32_t(a) << 18 | uint32_t(b) << 12 | uint32_t(c) << 6 | d;
      *out++ = char(whole >> 16);
      *out++ = char(whole >> 8);
      *out++ = char(whole);
      i += 4;
    }
    if (i >= end) break;
    const uint8_t value = kValues[in[i]];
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
