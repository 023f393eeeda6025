// Variances, bin widths from the bit rate, and the dead-zone quantiser.
#include "imaging/wsq/Quantizer.h"

#include <algorithm>
#include <cmath>

#include "imaging/wsq/ScaledNumber.h"

namespace orq::wsq {
namespace {

constexpr double kVarianceFloor = 1.01;  // below it a subband carries nothing worth coding
constexpr int kFirstMidSubband = 4;      // subbands 0-3 are the coarsest (1/1024 of the image)
constexpr int kFirstFineSubband = 51;    // 51-59 are 1/16 of the image, 4-50 are 1/256

// Variance of a part of a subband (unbiased); 0 for fewer than two values.
double variance(const std::vector<float>& image, int width, int x, int y, int w, int h) {
  const double n = double(w) * h;
  if (n < 2) return 0;
  double sum = 0;
  double squares = 0;
  for (int row = 0; row < h; ++row) {
    const float* p = image.data() + size_t(y + row) * width + x;
    for (int col = 0; col < w; ++col) {
      sum += p[col];
      squares += double(p[col]) * p[col];
    }
  }
  return (squares - sum * sum / n) / (n - 1);
}

// The central part of a subband, which leaves out the borders where a finger image is
// mostly background; the whole subband when that part is too small to say anything.
double centralVariance(const std::vector<float>& image, int width, const Region& r) {
  const int w = 3 * r.width / 4;
  const int h = 7 * r.height / 16;
  if (double(w) * h < 2) return variance(image, width, r.x, r.y, r.width, r.height);
  return variance(image, width, r.x + r.width / 8, r.y + 9 * r.height / 32, w, h);
}

std::array<double, kCodedSubbands> variances(const std::vector<float>& image, int width,
                                             const Decomposition& tree) {
  std::array<double, kCodedSubbands> v{};
  double coarse = 0;
  for (int k = 0; k < kFirstMidSubband; ++k) coarse += v[k] = centralVariance(image, width, tree.subbands[k]);
  // A faint image (little spread in the coarsest subbands) is measured over whole subbands.
  const bool whole = coarse < 20000.0;
  for (int k = whole ? 0 : kFirstMidSubband; k < kCodedSubbands; ++k) {
    const Region& r = tree.subbands[k];
    v[k] = whole ? variance(image, width, r.x, r.y, r.width, r.height) : centralVariance(image, width, r);
  }
  return v;
}

double tableValue(double value) { return scaled(value, 0xFFFF).value(); }

}  // namespace

Quantization chooseBins(const std::vector<float>& image, int width, const Decomposition& tree,
                        double bitRate) {
  const auto var = variances(image, width, tree);
  // Weights of the finest subbands, which the eye notices less in some orientations.
  std::array<double, kCodedSubbands> weight;
  weight.fill(1.0);
  const double fine[] = {1.32, 1.08, 1.42, 1.08, 1.32, 1.42, 1.08, 1.08};
  std::copy(std::begin(fine), std::end(fine), weight.begin() + kBlockStart[2]);

  // Relative bin widths Q' and each subband's share of the image's area.
  std::array<double, kCodedSubbands> relative{};
  std::array<double, kCodedSubbands> share{};
  std::array<double, kCodedSubbands> sigma{};
  std::vector<int> kept;
  for (int k = 0; k < kCodedSubbands; ++k) {
    share[k] = k < kFirstMidSubband ? 1.0 / 1024 : k < kFirstFineSubband ? 1.0 / 256 : 1.0 / 16;
    if (var[k] < kVarianceFloor) continue;
    relative[k] = k < kFirstMidSubband ? 1.0 : 10.0 / (weight[k] * std::log(var[k]));
    sigma[k] = std::sqrt(var[k]);
    kept.push_back(k);
  }

  // The proportionality q that spends the bit rate over the subbands that get bits: one
  // whose bin would reach five standard deviations gets none and leaves the set the rate
  // is shared by. It is still coded with its bin width (nearly all of it quantises to
  // zero), as the reference encoder does.
  const std::vector<int> coded = kept;
  double q = 1;
  while (!kept.empty()) {
    double area = 0;
    double logProduct = 0;
    for (int k : kept) {
      area += share[k];
      logProduct += share[k] * std::log(sigma[k] / relative[k]);
    }
    q = std::pow(2.0, bitRate / area - 1.0) / 2.5 / std::exp(logProduct / area);
    std::vector<int> next;
    for (int k : kept)
      if (relative[k] / q < 5.0 * sigma[k]) next.push_back(k);
    if (next.size() == kept.size()) break;
    kept = std::move(next);
  }

  Quantization result;
  for (int k : coded) {
    result.bin[k] = tableValue(relative[k] / q);
    result.zeroBin[k] = tableValue(1.2 * relative[k] / q);
  }
  return result;
}

size_t codedCount(const Decomposition& tree, const Quantization& q, int first, int end) {
  size_t n = 0;
  for (int k = first; k < end; ++k)
    if (q.bin[k] > 0) n += size_t(tree.subbands[k].width) * tree.subbands[k].height;
  return n;
}

std::vector<int> quantize(const std::vector<float>& image, int width, const Decomposition& tree,
                          const Quantization& q) {
  std::vector<int> values;
  values.reserve(codedCount(tree, q, 0, kCodedSubbands));
  for (int k = 0; k < kCodedSubbands; ++k) {
    if (q.bin[k] <= 0) continue;
    const Region& r = tree.subbands[k];
    const double half = q.zeroBin[k] / 2;
    const double inverse = 1.0 / q.bin[k];
    for (int row = 0; row < r.height; ++row) {
      const float* p = image.data() + size_t(r.y + row) * width + r.x;
      for (int col = 0; col < r.width; ++col) {
        const double c = p[col];
        int v = 0;
        if (c > half) v = int(std::min((c - half) * inverse + 1.0, double(kLargestValue)));
        else if (c < -half) v = -int(std::min((-c - half) * inverse + 1.0, double(kLargestValue)));
        values.push_back(v);
      }
    }
  }
  return values;
}

void dequantize(std::span<const int> values, std::vector<float>& image, int width,
                const Decomposition& tree, const Quantization& q) {
  size_t at = 0;
  for (int k = 0; k < kCodedSubbands; ++k) {
    if (q.bin[k] <= 0) continue;
    const Region& r = tree.subbands[k];
    const double half = q.zeroBin[k] / 2;
    for (int row = 0; row < r.height; ++row) {
      float* p = image.data() + size_t(r.y + row) * width + r.x;
      for (int col = 0; col < r.width; ++col) {
        const int v = values[at++];
        if (v > 0) p[col] = float(q.bin[k] * (v - q.binCenter) + half);
        else if (v < 0) p[col] = float(q.bin[k] * (v + q.binCenter) - half);
        else p[col] = 0;
      }
    }
  }
}

}  // namespace orq::wsq
