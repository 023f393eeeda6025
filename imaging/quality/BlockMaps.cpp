// The ridge-flow analysis: the grey-level gradients of each block, summed over a 24 × 24 pixel
// window centred on the block, give the dominant ridge direction and how clearly it dominates
// (the coherence of the gradients); the spread of the grey levels in the same window tells
// ink from background; the directions of neighbouring blocks show where the ridges curve. A
// block without a steady direction of its own keeps one only among neighbours that have one.
#include "imaging/quality/BlockMaps.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace orq::quality {
namespace {

// Blocks on each side of a block whose pixels join its analysis window.
constexpr int kWindowBlocks = 1;
// Grey-level spread (between the 10th and 90th percentile) below which a window is background.
constexpr int kLowContrastSpread = 14;
// Coherence of the gradients below which a block has no clear ridge flow.
constexpr double kLowFlowCoherence = 0.05;
// Share of the slow grey-level variation across the ridges (periods of 6 pixels and more) that
// must come from periods of 6 to 12 pixels (the ridges of a finger at 500 ppi) for the flow to
// count as clear. Leaving out the faster variation keeps noise from hiding the ridges.
constexpr double kRidgePeriodShare = 0.48;
// Share from which a coherent window whose ridges fall a little short of that shows nearly clear
// flow (coarse or shaded ridges), whatever its noise.
constexpr double kNearlyClearPeriodShare = 0.4;
// Share below which the window shows shading or a smear rather than ridges: no ridge flow.
constexpr double kNoRidgePeriodShare = 0.15;
// Share of the whole variation across the ridges below which a block shows noise rather than
// ridges (noise spreads evenly over all periods: 2 to 4 cycles of 24 hold a quarter of it).
constexpr double kNoiseRidgeShare = 0.5;
// Amplitude, in grey levels, of the ridges below which a block has no ridges to follow.
constexpr double kFaintestRidges = 4;
// Coherence from which a block's own gradients settle its ridge direction. Below it, the block
// keeps a direction only among at least kLeastSteadyNeighbours of eight neighbours that have
// one of their own (its ridge flow then counts as unclear); otherwise it has none, like a
// block of noise, whose gradients point every way.
constexpr double kSteadyDirectionCoherence = 0.12;
constexpr int kLeastSteadyNeighbours = 3;
// Direction difference with a neighbour (in steps of π/16) from which a block curves sharply.
constexpr int kHighCurvatureSteps = 5;

struct GradientSums {
    double xxMinusYy = 0;  // Σ gx² − gy²
    double twiceXy = 0;    // Σ 2 gx gy
    double energy = 0;     // Σ gx² + gy²
};

std::vector<GradientSums> blockGradients(const GreyImage& image, int columns, int rows) {
    std::vector<GradientSums> sums(static_cast<size_t>(columns) * rows);
    for (int y = 1; y + 1 < image.height; ++y) {
        const uint8_t* above = image.row(y - 1);
        const uint8_t* line = image.row(y);
        const uint8_t* below = image.row(y + 1);
        GradientSums* rowSums = &sums[static_cast<size_t>(y / kBlockSize) * columns];
        for (int x = 1; x + 1 < image.width; ++x) {
            const double gx = (above[x + 1] + 2 * line[x + 1] + below[x + 1]) -
                              (above[x - 1] + 2 * line[x - 1] + below[x - 1]);
            const double gy = (below[x - 1] + 2 * below[x] + below[x + 1]) -
                              (above[x - 1] + 2 * above[x] + above[x + 1]);
            GradientSums& block = rowSums[x / kBlockSize];
            block.xxMinusYy += gx * gx - gy * gy;
            block.twiceXy += 2 * gx * gy;
            block.energy += gx * gx + gy * gy;
        }
    }
    return sums;
}

bool lowContrastWindow(const GreyImage& image, int x0, int y0, int x1, int y1) {
    std::array<int, 256> histogram{};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) ++histogram[image.at(x, y)];
    const int count = (x1 - x0) * (y1 - y0);
    const int lowRank = count / 10;
    const int highRank = count - count / 10;
    int seen = 0, low = -1, high = 255;
    for (int level = 0; level < 256; ++level) {
        seen += histogram[level];
        if (low < 0 && seen > lowRank) low = level;
        if (seen >= highRank) {
            high = level;
            break;
        }
    }
    return high - low < kLowContrastSpread;
}

struct RidgeProfile {
    double periodShare = 0;  // share of the variation at 1 to 4 cycles that lies at 2 to 4
    double ridgeShare = 0;   // share of the whole variation that lies at 2 to 4 cycles
    double amplitude = 0;    // grey levels, of the variation at 2 to 4 cycles
};

// The grey-level profile of the window across the ridges, seen at 1 to 4 cycles over the
// 24-pixel window.
RidgeProfile ridgeProfile(const GreyImage& image, int x0, int y0, int x1, int y1, double ridgeAngle) {
    constexpr int kBins = 3 * kBlockSize;
    double sums[kBins] = {};
    int counts[kBins] = {};
    const double nx = -std::sin(ridgeAngle), ny = std::cos(ridgeAngle);
    const double cx = (x0 + x1 - 1) / 2.0, cy = (y0 + y1 - 1) / 2.0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const int bin = static_cast<int>(std::floor((x - cx) * nx + (y - cy) * ny + kBins / 2.0));
            if (bin < 0 || bin >= kBins) continue;
            sums[bin] += image.at(x, y);
            ++counts[bin];
        }
    double profile[kBins];
    double mean = 0;
    int used = 0;
    for (int b = 0; b < kBins; ++b)
        if (counts[b] > 0) {
            profile[b] = sums[b] / counts[b];
            mean += profile[b];
            ++used;
        }
    if (used < kBins) {
        // Narrow windows at the image's edge: fill the missing bins with the mean.
        mean /= std::max(1, used);
        for (int b = 0; b < kBins; ++b)
            if (counts[b] == 0) profile[b] = mean;
    } else {
        mean /= kBins;
    }
    double variation = 0;
    for (double& value : profile) {
        value -= mean;
        variation += value * value;
    }
    // The waves at 1 to 4 cycles over the bins, worked out once: every block of every print
    // takes these same values.
    static const auto waves = [] {
        std::array<std::array<std::pair<double, double>, kBins>, 5> table{};
        for (int k = 1; k <= 4; ++k)
            for (int b = 0; b < kBins; ++b) {
                const double phase = 2 * std::numbers::pi * k * b / kBins;
                table[size_t(k)][size_t(b)] = {std::cos(phase), std::sin(phase)};
            }
        return table;
    }();
    double ridgePower = 0, slowPower = 0;
    for (int k = 1; k <= 4; ++k) {
        double re = 0, im = 0;
        for (int b = 0; b < kBins; ++b) {
            re += profile[b] * waves[size_t(k)][size_t(b)].first;
            im += profile[b] * waves[size_t(k)][size_t(b)].second;
        }
        const double power = re * re + im * im;
        if (k == 1)
            slowPower = power;
        else
            ridgePower += power;
    }
    RidgeProfile result;
    if (ridgePower + slowPower > 0) result.periodShare = ridgePower / (ridgePower + slowPower);
    // The full variation is Σ|X_k|² / N over all N frequencies, and each k here has a twin.
    if (variation > 0) result.ridgeShare = 2 * ridgePower / kBins / variation;
    result.amplitude = 2 * std::sqrt(ridgePower) / kBins;
    return result;
}

int directionDifference(int a, int b) {
    const int d = std::abs(a - b) % kDirectionCount;
    return std::min(d, kDirectionCount - d);
}

// Signed turn from direction a to direction b, in steps, the shorter way round.
int directionTurn(int a, int b) {
    int d = (b - a) % kDirectionCount;
    if (d > kDirectionCount / 2) d -= kDirectionCount;
    if (d < -kDirectionCount / 2) d += kDirectionCount;
    return d;
}

void dropUnsteadyDirections(BlockMaps& maps, const std::vector<double>& coherence) {
    const auto steady = [&](int i) {
        return maps.direction[i] != kNoDirection && coherence[i] >= kSteadyDirectionCoherence;
    };
    std::vector<int> direction = maps.direction;
    for (int row = 0; row < maps.rows; ++row)
        for (int column = 0; column < maps.columns; ++column) {
            const int i = maps.index(column, row);
            if (maps.direction[i] == kNoDirection || steady(i)) continue;
            int steadyNeighbours = 0;
            for (int r = std::max(0, row - 1); r <= std::min(maps.rows - 1, row + 1); ++r)
                for (int c = std::max(0, column - 1); c <= std::min(maps.columns - 1, column + 1); ++c)
                    steadyNeighbours += (r != row || c != column) && steady(maps.index(c, r));
            if (steadyNeighbours < kLeastSteadyNeighbours)
                direction[i] = kNoDirection;
            else
                maps.lowFlow[i] = std::max(maps.lowFlow[i], kUnclearRidgeFlow);
        }
    maps.direction = std::move(direction);
}

void markHighCurvature(BlockMaps& maps) {
    // The eight neighbours in order round the block, for the turn of the flow along the ring.
    static constexpr int kRing[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0},
                                        {1, 1},   {0, 1},  {-1, 1}, {-1, 0}};
    for (int row = 1; row + 1 < maps.rows; ++row) {
        for (int column = 1; column + 1 < maps.columns; ++column) {
            const int here = maps.direction[maps.index(column, row)];
            if (here == kNoDirection) continue;
            int largestDifference = 0, turn = 0, previous = kNoDirection;
            bool wholeRing = true;
            for (const auto& offset : kRing) {
                const int there = maps.direction[maps.index(column + offset[0], row + offset[1])];
                if (there == kNoDirection) {
                    wholeRing = false;
                    continue;
                }
                largestDifference = std::max(largestDifference, directionDifference(here, there));
                if (previous != kNoDirection) turn += directionTurn(previous, there);
                previous = there;
            }
            if (wholeRing) {
                const int first = maps.direction[maps.index(column - 1, row - 1)];
                turn += directionTurn(previous, first);
            }
            const bool vortex = wholeRing && std::abs(turn) >= kDirectionCount / 2;
            maps.highCurvature[maps.index(column, row)] =
                vortex || largestDifference >= kHighCurvatureSteps;
        }
    }
}

}  // namespace

BlockMaps AnalizarFlujo(const GreyImage& image) {
    BlockMaps maps;
    maps.columns = (image.width + kBlockSize - 1) / kBlockSize;
    maps.rows = (image.height + kBlockSize - 1) / kBlockSize;
    const size_t blockCount = static_cast<size_t>(maps.columns) * maps.rows;
    maps.direction.assign(blockCount, kNoDirection);
    maps.lowContrast.assign(blockCount, 1);
    maps.lowFlow.assign(blockCount, kNoRidgeFlow);
    maps.highCurvature.assign(blockCount, 0);

    const std::vector<GradientSums> gradients = blockGradients(image, maps.columns, maps.rows);
    std::vector<double> coherences(blockCount, 0.0);
    for (int row = 0; row < maps.rows; ++row) {
        for (int column = 0; column < maps.columns; ++column) {
            const int x0 = std::max(0, (column - kWindowBlocks) * kBlockSize);
            const int y0 = std::max(0, (row - kWindowBlocks) * kBlockSize);
            const int x1 = std::min(image.width, (column + kWindowBlocks + 1) * kBlockSize);
            const int y1 = std::min(image.height, (row + kWindowBlocks + 1) * kBlockSize);
            const int i = maps.index(column, row);
            maps.lowContrast[i] = lowContrastWindow(image, x0, y0, x1, y1);

            GradientSums window;
            for (int r = std::max(0, row - kWindowBlocks);
                 r <= std::min(maps.rows - 1, row + kWindowBlocks); ++r)
                for (int c = std::max(0, column - kWindowBlocks);
                     c <= std::min(maps.columns - 1, column + kWindowBlocks); ++c) {
                    const GradientSums& block = gradients[maps.index(c, r)];
                    window.xxMinusYy += block.xxMinusYy;
                    window.twiceXy += block.twiceXy;
                    window.energy += block.energy;
                }
            if (maps.lowContrast[i] || window.energy <= 0) continue;
            const double coherence = std::hypot(window.xxMinusYy, window.twiceXy) / window.energy;
            coherences[i] = coherence;
            // Ridges run across the dominant gradient.
            double ridgeAngle = 0.5 * std::atan2(window.twiceXy, window.xxMinusYy) +
                                std::numbers::pi / 2;
            if (ridgeAngle >= std::numbers::pi) ridgeAngle -= std::numbers::pi;
            maps.direction[i] = static_cast<int>(std::lround(ridgeAngle / std::numbers::pi *
                                                             kDirectionCount)) % kDirectionCount;
            const RidgeProfile profile = ridgeProfile(image, x0, y0, x1, y1, ridgeAngle);
            if (profile.amplitude < kFaintestRidges) {
                // Grey-level variation but no ridges to follow: smeared or blurred away.
                maps.direction[i] = kNoDirection;
                continue;
            }
            if (profile.periodShare < kNoRidgePeriodShare)
                maps.lowFlow[i] = kNoRidgeFlow;
            else if (coherence >= kLowFlowCoherence && profile.periodShare >= kNearlyClearPeriodShare &&
                     profile.periodShare < kRidgePeriodShare)
                maps.lowFlow[i] = kNearlyClearRidgeFlow;
            else if (coherence < kLowFlowCoherence || profile.periodShare < kRidgePeriodShare ||
                     profile.ridgeShare < kNoiseRidgeShare)
                maps.lowFlow[i] = kUnclearRidgeFlow;
            else
                maps.lowFlow[i] = kClearRidgeFlow;
        }
    }
    dropUnsteadyDirections(maps, coherences);
    markHighCurvature(maps);
    return maps;
}

}  // namespace orq::quality
