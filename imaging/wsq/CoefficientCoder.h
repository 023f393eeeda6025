// The quantised values of a block as Huffman symbols: symbols 1-100 are runs of that many
// zeros, 107-254 the values -73..74 (symbol - 180), and six escapes carry what does not fit
// in the symbol itself in the 8 or 16 bits that follow: 101/102 a positive/negative value
// up to 255, 103/104 up to 65535, 105/106 a run of zeros up to 255/65535.
#pragma once

#include <span>
#include <vector>

#include "imaging/wsq/Huffman.h"

namespace orq::wsq {

// Adds the symbols of `values` to `frequencies`.
void countSymbols(std::span<const int> values, SymbolFrequencies& frequencies);

// Appends the coded bits of `values` (whose symbols all have codes in `table`) to `out`.
void encodeBlock(std::span<const int> values, const HuffmanTable& table, std::vector<uint8_t>& out);

// Decodes a block's data from `data` at `position` up to the marker that ends it (skipping
// restart markers), appending the values to `values`. Throws WsqError on a bad code or when
// the values would pass `limit`.
void decodeBlock(std::span<const uint8_t> data, size_t& position, const HuffmanDecoder& decoder,
                 std::vector<int>& values, size_t limit);

}  // namespace orq::wsq
