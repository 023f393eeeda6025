// Huffman code lengths by repeated merging of the two rarest symbols, limited to 16 bits,
// then canonical codes.
#include "imaging/wsq/Huffman.h"

#include <algorithm>

#include "imaging/wsq/BitStream.h"
#include "imaging/wsq/WsqError.h"

namespace orq::wsq {
namespace {

constexpr int kReserved = 256;  // a symbol of frequency 1 that keeps the all-ones code unused

// The rarest symbol still standing (the larger on a tie), other than `except`.
int rarest(const std::array<uint64_t, 257>& freq, int except) {
  int found = -1;
  for (int i = 0; i <= kReserved; ++i)
    if (freq[i] > 0 && i != except && (found < 0 || freq[i] <= freq[found])) found = i;
  return found;
}

}  // namespace

HuffmanTable buildTable(const SymbolFrequencies& frequencies) {
  std::array<uint64_t, 257> freq{};
  std::copy(frequencies.begin(), frequencies.end(), freq.begin());
  freq[kReserved] = 1;
  std::array<int, 257> size{};
  std::array<int, 257> next;
  next.fill(-1);
  for (;;) {
    int a = rarest(freq, -1);
    int b = rarest(freq, a);
    if (b < 0) break;
    freq[a] += freq[b];
    freq[b] = 0;
    // Every symbol in both merged chains gets one bit longer; the chains are joined.
    for (++size[a]; next[a] >= 0; ++size[a]) a = next[a];
    next[a] = b;
    for (++size[b]; next[b] >= 0; ++size[b]) b = next[b];
  }

  std::array<int, 258> perLength{};
  for (int s = 0; s <= kReserved; ++s) perLength[size[s]]++;
  perLength[0] = 0;
  // Longer than 16 bits: move pairs up to a shorter length, as JPEG does.
  for (int len = 257; len > 16; --len) {
    while (perLength[len] > 0) {
      int j = len - 2;
      while (perLength[j] == 0) --j;
      perLength[len] -= 2;
      perLength[len - 1] += 1;
      perLength[j + 1] += 2;
      perLength[j] -= 1;
    }
  }
  int longest = 16;
  while (perLength[longest] == 0) --longest;
  perLength[longest]--;  // the reserved symbol's code

  HuffmanTable table;
  for (int len = 1; len <= 16; ++len) table.counts[len - 1] = uint8_t(perLength[len]);
  for (int len = 1; len <= 257; ++len)
    for (int s = 0; s < kReserved; ++s)
      if (size[s] == len) table.symbols.push_back(uint8_t(s));
  return table;
}

std::array<HuffmanCode, 256> codesOf(const HuffmanTable& table) {
  std::array<HuffmanCode, 256> codes{};
  unsigned code = 0;
  size_t k = 0;
  for (int len = 1; len <= 16; ++len, code <<= 1)
    for (int i = 0; i < table.counts[len - 1] && k < table.symbols.size(); ++i, ++code)
      codes[table.symbols[k++]] = {uint16_t(code), uint8_t(len)};
  return codes;
}

HuffmanDecoder::HuffmanDecoder(const HuffmanTable& table) : symbols_(table.symbols) {
  int32_t code = 0;
  int32_t index = 0;
  for (int len = 1; len <= 16; ++len, code <<= 1) {
    const int n = table.counts[len - 1];
    firstCode_[len] = code;
    firstIndex_[len] = index;
    code += n;
    index += n;
    maxCode_[len] = n > 0 ? code - 1 : -1;
    if (code > (1 << len)) throw WsqError("a Huffman table has more codes than fit their lengths");
  }
  if (size_t(index) != symbols_.size()) throw WsqError("a Huffman table's counts do not match its symbols");
}

int HuffmanDecoder::decode(BitReader& bits) const {
  int32_t code = 0;
  for (int len = 1; len <= 16; ++len) {
    const int bit = bits.next();
    if (bit < 0) return -1;
    code = (code << 1) | bit;
    if (code >= firstCode_[len] && code <= maxCode_[len]) return symbols_[size_t(firstIndex_[len] + code - firstCode_[len])];
  }
  throw WsqError("the coded data holds a code its Huffman table does not have");
}

}  // namespace orq::wsq
