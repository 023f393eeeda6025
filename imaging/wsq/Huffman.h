// Huffman tables of the coded blocks: built from symbol frequencies as JPEG builds them
// (codes of at most 16 bits, no code of all one bits), written as code counts per length
// and symbols in code order, and decoded canonically.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace orq::wsq {

class BitReader;

struct HuffmanTable {
  std::array<uint8_t, 16> counts{};  // codes of length 1..16
  std::vector<uint8_t> symbols;      // in code order
};

using SymbolFrequencies = std::array<uint64_t, 256>;

// The table for symbols with these frequencies (at least one of them above zero).
HuffmanTable buildTable(const SymbolFrequencies& frequencies);

struct HuffmanCode {
  uint16_t bits = 0;
  uint8_t length = 0;  // 0: the symbol has no code
};

std::array<HuffmanCode, 256> codesOf(const HuffmanTable& table);

class HuffmanDecoder {
 public:
  // Throws WsqError when the counts describe more codes than fit their lengths.
  explicit HuffmanDecoder(const HuffmanTable& table);
  // The next symbol; -1 when the block's data ended (a marker) before a whole code.
  int decode(BitReader& bits) const;

 private:
  std::array<int32_t, 17> maxCode_{};  // largest code of each length, -1 for none
  std::array<int32_t, 17> firstCode_{};
  std::array<int32_t, 17> firstIndex_{};
  std::vector<uint8_t> symbols_;
};

}  // namespace orq::wsq
