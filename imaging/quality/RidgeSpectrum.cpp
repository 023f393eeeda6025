// The spectral direction test. Powers are those of row sums of 64-level grey values (the grey
// level divided by 4); the thresholds are NIST's for its minutiae detector at 500 ppi.
#include "imaging/quality/RidgeSpectrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orq::quality {
namespace {

// Least power of the strongest wave for a window to show ridges at all.
constexpr double kLeastRidgePower = 100000.0;
// Least ratio of that power to the wave's mean power over the directions.
constexpr double kLeastPowerRatio = 3.8;
// Most power of the 1-cycle wave in the chosen direction.
constexpr double kMostSlowPower = 50000000.0;
// A fork: the ratio may fall to this share of kLeastPowerRatio when exactly one of the
// directions kForkSteps to either side keeps kForkPowerShare of the strongest power.
constexpr double kForkRatioShare = 0.75;
constexpr double kForkPowerShare = 0.7;
constexpr int kForkSteps = 2;
// Floor of the summed power, so that a flat window has a ratio and no division by zero.
constexpr double kLeastPowerSum = 10.0;

struct WaveStrength {
    int wave = 0;       // 1 … kSpectrumWaves - 1 (the 2- to 4-cycle waves)
    int direction = 0;  // where its power peaks
    double peak = 0;
    double ratio = 0;   // peak over the mean over the directions
};

WaveStrength strengthOf(const DirectionPowers& powers, int wave) {
    WaveStrength s;
    s.wave = wave;
    double sum = 0;
    for (int d = 0; d < kDirectionCount; ++d) {
        sum += powers[wave][d];
        if (d == 0 || powers[wave][d] > s.peak) {
            s.peak = powers[wave][d];
            s.direction = d;
        }
    }
    s.ratio = s.peak / (std::max(sum, kLeastPowerSum) / kDirectionCount);
    return s;
}

}  // namespace

int DireccionDelEspectro(const DirectionPowers& powers) {
    std::array<WaveStrength, kSpectrumWaves - 1> waves;
    for (int w = 1; w < kSpectrumWaves; ++w) waves[w - 1] = strengthOf(powers, w);
    // Strongest first, by peak times ratio; equal ones keep the slower wave first.
    std::stable_sort(waves.begin(), waves.end(), [](const WaveStrength& a, const WaveStrength& b) {
        return a.peak * a.ratio > b.peak * b.ratio;
    });
    const auto slowPowerFits = [&](const WaveStrength& s) {
        return powers[0][s.direction] <= kMostSlowPower;
    };
    for (const WaveStrength& s : waves)
        if (s.peak > kLeastRidgePower && s.ratio > kLeastPowerRatio && slowPowerFits(s)) return s.direction;

    const WaveStrength& best = waves[0];
    if (!(best.peak > kLeastRidgePower && best.ratio >= kForkRatioShare * kLeastPowerRatio &&
          slowPowerFits(best)))
        return kNoDirection;
    const double forkPower = kForkPowerShare * best.peak;
    const bool left = powers[best.wave][(best.direction + kDirectionCount - kForkSteps) % kDirectionCount] > forkPower;
    const bool right = powers[best.wave][(best.direction + kForkSteps) % kDirectionCount] > forkPower;
    return left != right ? best.direction : kNoDirection;
}

RidgeSpectrum::RidgeSpectrum(int stride) {
    constexpr double kCentre = (kSpectrumWindow - 1) / 2.0;
    for (int d = 0; d < kDirectionCount; ++d) {
        const double angle = d * std::numbers::pi / kDirectionCount;
        const double along[2] = {std::cos(angle), std::sin(angle)};
        const double across[2] = {-along[1], along[0]};
        int k = 0;
        for (int row = 0; row < kSpectrumWindow; ++row)
            for (int step = 0; step < kSpectrumWindow; ++step) {
                const double t = step - kCentre, s = row - kCentre;
                const long x = std::lround(kCentre + t * along[0] + s * across[0]);
                const long y = std::lround(kCentre + t * along[1] + s * across[1]);
                offsets_[d][k++] = static_cast<int>(y * stride + x);
            }
    }
}

DirectionPowers RidgeSpectrum::powers(const uint8_t* origin) const {
    // The waves at the first half of the window, worked out once. A sum i and its mirror
    // 24 - i meet the same cosine and opposite sines, so they are folded first, which halves
    // the products.
    constexpr int kHalf = kSpectrumWindow / 2;
    static const auto waves = [] {
        std::array<std::array<std::array<double, kHalf + 1>, 2>, kSpectrumWaves> table{};
        for (int w = 0; w < kSpectrumWaves; ++w)
            for (int i = 0; i <= kHalf; ++i) {
                const double phase = 2 * std::numbers::pi * (w + 1) * i / kSpectrumWindow;
                table[w][0][i] = std::cos(phase);
                table[w][1][i] = std::sin(phase);
            }
        return table;
    }();
    DirectionPowers result{};
    for (int d = 0; d < kDirectionCount; ++d) {
        int sums[kSpectrumWindow];
        const int* offset = offsets_[d].data();
        for (int row = 0; row < kSpectrumWindow; ++row) {
            int sum = 0;
            for (int step = 0; step < kSpectrumWindow; ++step) sum += origin[*offset++];
            sums[row] = sum;
        }
        int even[kHalf + 1], odd[kHalf + 1];
        even[0] = sums[0];
        odd[0] = 0;
        for (int i = 1; i < kHalf; ++i) {
            even[i] = sums[i] + sums[kSpectrumWindow - i];
            odd[i] = sums[i] - sums[kSpectrumWindow - i];
        }
        even[kHalf] = sums[kHalf];
        odd[kHalf] = 0;
        for (int w = 0; w < kSpectrumWaves; ++w) {
            double re = 0, im = 0;
            for (int i = 0; i <= kHalf; ++i) {
                re += even[i] * waves[w][0][i];
                im += odd[i] * waves[w][1][i];
            }
            result[w][d] = re * re + im * im;
        }
    }
    return result;
}

}  // namespace orq::quality
