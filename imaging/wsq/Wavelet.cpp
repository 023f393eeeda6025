// One-dimensional analysis and synthesis along rows and columns of a region, applied node
// by node (analysis from the whole image down, synthesis back up).
//
// Synthesis interleaves the two halves (low-pass samples at even positions, high-pass at
// odd ones) and filters each position with the dual filters: the high-pass analysis filter
// modulated by (-1)^n for the low-pass samples, the low-pass one modulated for the others.
// Mirroring a position about either end keeps its parity, so the mirrored halves are
// exactly what analysis of the mirrored signal would have given.
#include "imaging/wsq/Wavelet.h"

#include <algorithm>

namespace orq::wsq {
namespace {

constexpr int kReach = 4;  // half the longer filter

struct Filters {
  float low[9];   // analysis, taps -4..4
  float high[7];  // analysis, taps -3..3
  // Synthesis weights of the samples at i-4..i+4 for an output sample i at an even and at
  // an odd position.
  float atEven[9];
  float atOdd[9];
};

Filters makeFilters() {
  Filters f{};
  for (int i = 0; i < 9; ++i) f.low[i] = float(kLowPass[i]);
  for (int i = 0; i < 7; ++i) f.high[i] = float(kHighPass[i]);
  // The dual filters: a low-pass sample at distance m weighs (-1)^m high[m], a high-pass one
  // (-1)^m low[m].
  auto lowDual = [](int m) { return (m >= -3 && m <= 3) ? (m % 2 ? -1 : 1) * kHighPass[m + 3] : 0.0; };
  auto highDual = [](int m) { return (m % 2 ? -1 : 1) * kLowPass[m + 4]; };
  for (int d = -kReach; d <= kReach; ++d) {
    const bool evenDistance = d % 2 == 0;  // sample i+d has the parity of i
    f.atEven[d + kReach] = float(evenDistance ? lowDual(-d) : highDual(-d));
    f.atOdd[d + kReach] = float(evenDistance ? highDual(-d) : lowDual(-d));
  }
  return f;
}

const Filters& filters() {
  static const Filters f = makeFilters();
  return f;
}

// Copies `n` samples (`step` apart) into `line`, mirrored by kReach samples at both ends:
// the sample of position p in [-kReach, n + kReach) lands at line[p + kReach].
void loadMirrored(const float* from, int n, int step, std::vector<float>& line) {
  line.resize(size_t(n) + 2 * kReach);
  for (int i = 0; i < n; ++i) line[i + kReach] = from[size_t(i) * step];
  const int period = 2 * (n - 1);
  for (int p = -kReach; p < n + kReach; ++p) {
    if (p >= 0 && p < n) continue;
    int q = ((p % period) + period) % period;
    if (q >= n) q = period - q;
    line[p + kReach] = line[q + kReach];
  }
}

// One line of `n` samples at `data` (`step` apart) into its low and high halves, in place.
void analyse(float* data, int n, int step, bool inverted, std::vector<float>& line) {
  const Filters& f = filters();
  loadMirrored(data, n, step, line);
  const int lows = (n + 1) / 2;
  const int highs = n / 2;
  float* low = data + size_t(inverted ? highs : 0) * step;
  float* high = data + size_t(inverted ? 0 : lows) * step;
  const float* x = line.data() + kReach;
  for (int k = 0; k < lows; ++k) {
    const float* c = x + 2 * k;
    float sum = f.low[4] * c[0];
    for (int m = 1; m <= 4; ++m) sum += f.low[4 + m] * (c[-m] + c[m]);
    low[size_t(k) * step] = sum;
  }
  for (int k = 0; k < highs; ++k) {
    const float* c = x + 2 * k + 1;
    float sum = f.high[3] * c[0];
    for (int m = 1; m <= 3; ++m) sum += f.high[3 + m] * (c[-m] + c[m]);
    high[size_t(k) * step] = sum;
  }
}

// The inverse of analyse.
void synthesise(float* data, int n, int step, bool inverted, std::vector<float>& line,
                std::vector<float>& interleaved) {
  const Filters& f = filters();
  const int lows = (n + 1) / 2;
  const int highs = n / 2;
  const float* low = data + size_t(inverted ? highs : 0) * step;
  const float* high = data + size_t(inverted ? 0 : lows) * step;
  interleaved.resize(size_t(n));
  for (int k = 0; k < lows; ++k) interleaved[2 * k] = low[size_t(k) * step];
  for (int k = 0; k < highs; ++k) interleaved[2 * k + 1] = high[size_t(k) * step];
  loadMirrored(interleaved.data(), n, 1, line);
  const float* u = line.data() + kReach;
  for (int i = 0; i < n; ++i) {
    const float* w = (i % 2 == 0) ? f.atEven : f.atOdd;
    const float* x = u + i - kReach;
    float sum = 0;
    for (int k = 0; k < 2 * kReach + 1; ++k) sum += w[k] * x[k];
    data[size_t(i) * step] = sum;
  }
}

}  // namespace

void decompose(std::vector<float>& image, int width, const Decomposition& tree) {
  std::vector<float> line;
  for (const auto& node : tree.nodes) {
    const Region& r = node.region;
    float* origin = image.data() + size_t(r.y) * width + r.x;
    for (int row = 0; row < r.height; ++row)
      analyse(origin + size_t(row) * width, r.width, 1, node.invertRows, line);
    for (int col = 0; col < r.width; ++col)
      analyse(origin + col, r.height, width, node.invertColumns, line);
  }
}

void reconstruct(std::vector<float>& image, int width, const Decomposition& tree) {
  std::vector<float> line;
  std::vector<float> interleaved;
  for (auto node = tree.nodes.rbegin(); node != tree.nodes.rend(); ++node) {
    const Region& r = node->region;
    float* origin = image.data() + size_t(r.y) * width + r.x;
    for (int col = 0; col < r.width; ++col)
      synthesise(origin + col, r.height, width, node->invertColumns, line, interleaved);
    for (int row = 0; row < r.height; ++row)
      synthesise(origin + size_t(row) * width, r.width, 1, node->invertRows, line, interleaved);
  }
}

}  // namespace orq::wsq
