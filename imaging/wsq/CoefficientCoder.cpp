// Values to symbols and back.
#include "imaging/wsq/CoefficientCoder.h"

#include <algorithm>

#include "imaging/wsq/BitStream.h"
#include "imaging/wsq/Markers.h"
#include "imaging/wsq/WsqError.h"

namespace orq::wsq {
namespace {

constexpr int kLongestShortRun = 100;
constexpr int kLargestInSymbol = 74;
constexpr int kSmallestInSymbol = -73;
constexpr int kValueBias = 180;
enum Escape { kPositive8 = 101, kNegative8, kPositive16, kNegative16, kRun8, kRun16 };

struct Symbol {
  int symbol;
  uint32_t extra = 0;
  int extraBits = 0;
};

// Calls `emit` with each symbol of `values` in order.
template <typename Emit>
void symbolsOf(std::span<const int> values, Emit&& emit) {
  for (size_t i = 0; i < values.size();) {
    const int v = values[i];
    if (v == 0) {
      size_t run = 1;
      while (i + run < values.size() && values[i + run] == 0 && run < 0xFFFF) ++run;
      if (run <= kLongestShortRun) emit(Symbol{int(run)});
      else if (run <= 0xFF) emit(Symbol{kRun8, uint32_t(run), 8});
      else emit(Symbol{kRun16, uint32_t(run), 16});
      i += run;
      continue;
    }
    if (v > kLargestInSymbol) emit(v > 0xFF ? Symbol{kPositive16, uint32_t(v), 16} : Symbol{kPositive8, uint32_t(v), 8});
    else if (v < kSmallestInSymbol) emit(-v > 0xFF ? Symbol{kNegative16, uint32_t(-v), 16} : Symbol{kNegative8, uint32_t(-v), 8});
    else emit(Symbol{v + kValueBias});
    ++i;
  }
}

// How many bits follow an escape symbol.
int extraBitsOf(int symbol) {
  switch (symbol) {
    case kPositive8: case kNegative8: case kRun8: return 8;
    case kPositive16: case kNegative16: case kRun16: return 16;
    default: return 0;
  }
}

}  // namespace

void countSymbols(std::span<const int> values, SymbolFrequencies& frequencies) {
  symbolsOf(values, [&](const Symbol& s) { frequencies[s.symbol]++; });
}

void encodeBlock(std::span<const int> values, const HuffmanTable& table, std::vector<uint8_t>& out) {
  const auto codes = codesOf(table);
  BitWriter bits(out);
  symbolsOf(values, [&](const Symbol& s) {
    bits.put(codes[s.symbol].bits, codes[s.symbol].length);
    if (s.extraBits > 0) bits.put(s.extra, s.extraBits);
  });
  bits.flush();
}

void decodeBlock(std::span<const uint8_t> data, size_t& position, const HuffmanDecoder& decoder,
                 std::vector<int>& values, size_t limit) {
  BitReader bits(data, position);
  auto room = [&](size_t n) {
    if (n > limit - values.size()) throw WsqError("a block holds more values than the image has");
  };
  for (;;) {
    const int symbol = decoder.decode(bits);
    if (symbol < 0) {
      // Restart markers stand between whole bytes of one block; any other marker ends it.
      const unsigned marker = (unsigned(data[position]) << 8) | data[position + 1];
      if (marker < kRestartFirst || marker > kRestartLast) return;
      position += 2;
      continue;
    }
    const int extraBits = extraBitsOf(symbol);
    int32_t extra = 0;
    if (extraBits > 0) {
      extra = bits.number(extraBits);
      if (extra < 0) throw WsqError("a block ends inside an escaped value");
    }
    if (symbol >= 1 && symbol <= kLongestShortRun) {
      room(size_t(symbol));
      values.insert(values.end(), size_t(symbol), 0);
    } else if (symbol == kRun8 || symbol == kRun16) {
      room(size_t(extra));
      values.insert(values.end(), size_t(extra), 0);
    } else if (symbol > kRun16 && symbol < 0xFF) {
      room(1);
      values.push_back(symbol - kValueBias);
    } else if (symbol >= kPositive8 && symbol <= kNegative16) {
      room(1);
      values.push_back((symbol == kPositive8 || symbol == kPositive16) ? extra : -extra);
    } else {
      throw WsqError("a block holds the undefined symbol " + std::to_string(symbol));
    }
  }
}

}  // namespace orq::wsq
