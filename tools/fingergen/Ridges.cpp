// Gabor ridge growth with a bank of kernels precomputed for quantised orientations and
// periods.
#include "tools/fingergen/Ridges.h"

#include <algorithm>
#include <cmath>

#include "tools/fingergen/Random.h"

namespace orq::fingergen {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRadius = 5;
constexpr int kSide = 2 * kRadius + 1;
constexpr int kOrientations = 32;
constexpr double kShortestPeriod = 6.0;
constexpr double kPeriodStep = 0.5;
constexpr int kPeriods = 14;  // 6.0 .. 12.5
constexpr int kIterations = 16;
constexpr double kSeedDensity = 1.0 / 400;  // seeds per pixel

struct Kernel {
  float weight[kSide * kSide];
};

// Zero-mean Gabor kernel whose response to its own ridge pattern of amplitude 1 is 1.
Kernel gabor(double theta, double period) {
  Kernel k{};
  const double sigma = 0.45 * period;
  const double nx = -std::sin(theta), ny = std::cos(theta);
  double envelope[kSide * kSide];
  double wave[kSide * kSide];
  double sumEnvelope = 0, sumProduct = 0;
  for (int y = -kRadius; y <= kRadius; ++y)
    for (int x = -kRadius; x <= kRadius; ++x) {
      const int i = (y + kRadius) * kSide + x + kRadius;
      envelope[i] = std::exp(-(x * x + y * y) / (2 * sigma * sigma));
      wave[i] = std::cos(2 * kPi * (x * nx + y * ny) / period);
      sumEnvelope += envelope[i];
      sumProduct += envelope[i] * wave[i];
    }
  const double mean = sumProduct / sumEnvelope;  // removes the kernel's response to a flat area
  double gain = 0;
  for (int i = 0; i < kSide * kSide; ++i) gain += envelope[i] * (wave[i] - mean) * wave[i];
  for (int i = 0; i < kSide * kSide; ++i) k.weight[i] = float(envelope[i] * (wave[i] - mean) / gain);
  return k;
}

}  // namespace

std::vector<float> growRidges(const Flow& flow, const std::vector<uint8_t>& print, Random& random) {
  const int w = flow.width, h = flow.height;
  std::vector<Kernel> bank(kOrientations * kPeriods);
  for (int o = 0; o < kOrientations; ++o)
    for (int p = 0; p < kPeriods; ++p)
      bank[o * kPeriods + p] = gabor(o * kPi / kOrientations, kShortestPeriod + p * kPeriodStep);
  std::vector<const Kernel*> kernelAt(size_t(w) * h);
  for (size_t i = 0; i < kernelAt.size(); ++i) {
    const int o = int(std::lround(flow.orientation[i] / kPi * kOrientations)) % kOrientations;
    const int p = std::clamp(int(std::lround((flow.period[i] - kShortestPeriod) / kPeriodStep)), 0, kPeriods - 1);
    kernelAt[i] = &bank[o * kPeriods + p];
  }

  // A zero border of kRadius around the field spares bounds checks in the filter loop.
  const int pw = w + 2 * kRadius, ph = h + 2 * kRadius;
  std::vector<float> field(size_t(pw) * ph, 0.0f), next(field.size(), 0.0f);
  const auto seeds = size_t(double(w) * h * kSeedDensity) + 1;
  for (size_t s = 0; s < seeds; ++s) {
    const int x = int(random.uniform(0, w)), y = int(random.uniform(0, h));
    if (print[size_t(y) * w + x]) field[size_t(y + kRadius) * pw + x + kRadius] = random.uniform() < 0.5 ? -1.0f : 1.0f;
  }
  for (int it = 0; it < kIterations; ++it) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (!print[size_t(y) * w + x]) continue;
        const float* k = kernelAt[size_t(y) * w + x]->weight;
        const float* window = field.data() + size_t(y) * pw + x;
        float sum = 0;
        for (int r = 0; r < kSide; ++r, window += pw, k += kSide)
          for (int c = 0; c < kSide; ++c) sum += k[c] * window[c];
        next[size_t(y + kRadius) * pw + x + kRadius] = std::clamp(2.5f * sum, -1.0f, 1.0f);
      }
    }
    field.swap(next);
  }
  std::vector<float> ridges(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    std::copy_n(field.data() + size_t(y + kRadius) * pw + kRadius, w, ridges.data() + size_t(y) * w);
  return ridges;
}

}  // namespace orq::fingergen
