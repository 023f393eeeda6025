// Directions are averaged as vectors at twice their angle (a ridge at 0 and one at π are the
// same ridge). The thresholds are NIST's for its minutiae detector.
#include "imaging/quality/DirectionRepair.h"

#include <algorithm>
#include <array>
#include <utility>
#include <cmath>
#include <numbers>
#include <vector>

namespace orq::quality {
namespace {

constexpr double kLeastMeanStrength = 0.2;
constexpr int kLeastNeighboursToKeep = 3;
constexpr int kMostStepsFromMean = 3;
constexpr int kLeastNeighboursToFill = 7;
constexpr int kLeastFoundToInterpolate = 2;
constexpr int kVerticalStep = kDirectionCount / 2;

int stepsBetween(int a, int b) {
    const int d = std::abs(a - b);
    return std::min(d, kDirectionCount - d);
}

bool shouldDrop(const BlockMaps& maps, int column, int row) {
    const NeighbourDirection mean = DireccionVecina(maps, column, row);
    if (mean.count < kLeastNeighboursToKeep) return true;
    return mean.strength >= kLeastMeanStrength &&
           stepsBetween(mean.direction, maps.direction[maps.index(column, row)]) > kMostStepsFromMean;
}

struct Found {
    int direction = kNoDirection;
    int distance = 0;
};

// The first block with a direction from (column, row) in the step (dx, dy), unless a
// low-contrast block or the edge comes first.
Found firstDirection(const BlockMaps& maps, int column, int row, int dx, int dy) {
    for (int c = column + dx, r = row + dy; c >= 0 && r >= 0 && c < maps.columns && r < maps.rows;
         c += dx, r += dy) {
        const int i = maps.index(c, r);
        if (maps.lowContrast[i]) break;
        if (maps.direction[i] != kNoDirection)
            return {maps.direction[i], std::abs(c - column) + std::abs(r - row)};
    }
    return {};
}

}  // namespace

NeighbourDirection DireccionVecina(const BlockMaps& maps, int column, int row) {
    // The cosine and sine of twice each direction's angle.
    static const auto kDoubledAngle = [] {
        std::array<std::pair<double, double>, kDirectionCount> table{};
        for (int d = 0; d < kDirectionCount; ++d)
            table[d] = {std::cos(d * 2 * std::numbers::pi / kDirectionCount),
                        std::sin(d * 2 * std::numbers::pi / kDirectionCount)};
        return table;
    }();
    NeighbourDirection mean;
    double x = 0, y = 0;
    for (int r = std::max(0, row - 1); r <= std::min(maps.rows - 1, row + 1); ++r)
        for (int c = std::max(0, column - 1); c <= std::min(maps.columns - 1, column + 1); ++c) {
            const int d = maps.direction[maps.index(c, r)];
            if ((r == row && c == column) || d == kNoDirection) continue;
            x += kDoubledAngle[d].first;
            y += kDoubledAngle[d].second;
            ++mean.count;
        }
    if (mean.count == 0) return mean;
    x /= mean.count;
    y /= mean.count;
    mean.strength = x * x + y * y;
    if (mean.strength < kLeastMeanStrength) {
        mean.strength = 0;
        return mean;
    }
    double angle = std::atan2(y, x);
    if (angle < 0) angle += 2 * std::numbers::pi;
    mean.direction = static_cast<int>(std::lround(angle / (2 * std::numbers::pi / kDirectionCount))) %
                     kDirectionCount;
    return mean;
}

void QuitarDireccionesDiscordantes(BlockMaps& maps) {
    // From the centre outwards, ring after ring, where the directions are likeliest sound.
    std::vector<int> order(maps.direction.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    const int cx = maps.columns / 2, cy = maps.rows / 2;
    const auto ring = [&](int i) {
        return std::max(std::abs(i % maps.columns - cx), std::abs(i / maps.columns - cy));
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return ring(a) < ring(b); });
    bool dropped = true;
    while (dropped) {
        dropped = false;
        for (const int i : order) {
            if (maps.direction[i] == kNoDirection) continue;
            if (shouldDrop(maps, i % maps.columns, i / maps.columns)) {
                maps.direction[i] = kNoDirection;
                dropped = true;
            }
        }
    }
}

void SuavizarDirecciones(BlockMaps& maps) {
    for (int row = 0; row < maps.rows; ++row)
        for (int column = 0; column < maps.columns; ++column) {
            const int i = maps.index(column, row);
            if (maps.lowContrast[i]) continue;
            const NeighbourDirection mean = DireccionVecina(maps, column, row);
            if (mean.strength < kLeastMeanStrength) continue;
            const int least = maps.direction[i] == kNoDirection ? kLeastNeighboursToFill : kLeastNeighboursToKeep;
            if (mean.count >= least) maps.direction[i] = mean.direction;
        }
}

void InterpolarDirecciones(BlockMaps& maps) {
    static constexpr int kSteps[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    std::vector<int> filled = maps.direction;
    for (int row = 0; row < maps.rows; ++row)
        for (int column = 0; column < maps.columns; ++column) {
            const int i = maps.index(column, row);
            if (maps.lowContrast[i] || maps.direction[i] != kNoDirection) continue;
            Found found[4];
            int count = 0, totalDistance = 0;
            for (int k = 0; k < 4; ++k) {
                found[k] = firstDirection(maps, column, row, kSteps[k][0], kSteps[k][1]);
                if (found[k].direction == kNoDirection) continue;
                ++count;
                totalDistance += found[k].distance;
            }
            if (count < kLeastFoundToInterpolate) continue;
            // Each weighs the distance of the others. The step numbers themselves are averaged,
            // as NIST's detector does (so that its maps are matched), counted as it counts
            // them: from the vertical, kVerticalStep here.
            double weighted = 0, weights = 0;
            for (const Found& f : found) {
                if (f.direction == kNoDirection) continue;
                const double weight = totalDistance - f.distance;
                weighted += ((f.direction + kDirectionCount - kVerticalStep) % kDirectionCount) * weight;
                weights += weight;
            }
            filled[i] = static_cast<int>(std::lround(weighted / weights) + kVerticalStep) % kDirectionCount;
        }
    maps.direction = std::move(filled);
}

}  // namespace orq::quality
