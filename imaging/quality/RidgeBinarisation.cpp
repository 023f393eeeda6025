// Binarisation along the ridge flow: the grey levels are first averaged along the ridge
// direction of each block (which bridges pores and small breaks), then a pixel is ridge when
// that average is darker than the mean of the averages across the ridge, over about one ridge
// period. Working in the block's own direction keeps neighbouring ridges apart. Small
// enclosed valleys (pores, holes in wide ridges) are then filled.
#include "imaging/quality/RidgeBinarisation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace orq::quality {
namespace {

constexpr int kAlongReach = 3;   // pixels each side along the ridge
constexpr int kAcrossReach = 4;  // pixels each side across the ridge
constexpr int kMajorityPasses = 2;
constexpr size_t kLargestHole = kBlockSize * kBlockSize;  // pixels, one block

struct Offset {
    int dx;
    int dy;
};

struct DirectionOffsets {
    std::array<Offset, 2 * kAlongReach + 1> along;
    std::array<Offset, 2 * kAcrossReach + 1> across;
};

std::array<DirectionOffsets, kDirectionCount> makeOffsets() {
    std::array<DirectionOffsets, kDirectionCount> table{};
    for (int d = 0; d < kDirectionCount; ++d) {
        const double angle = d * std::numbers::pi / kDirectionCount;
        const double cx = std::cos(angle), cy = std::sin(angle);
        for (int t = -kAlongReach; t <= kAlongReach; ++t)
            table[d].along[t + kAlongReach] = {static_cast<int>(std::lround(t * cx)),
                                               static_cast<int>(std::lround(t * cy))};
        for (int s = -kAcrossReach; s <= kAcrossReach; ++s)
            table[d].across[s + kAcrossReach] = {static_cast<int>(std::lround(-s * cy)),
                                                 static_cast<int>(std::lround(s * cx))};
    }
    return table;
}

// Each pixel takes the value of the majority of its 3 × 3 neighbourhood, which closes pin
// holes and removes specks that would each make a pair of false minutiae.
void smoothByMajority(std::vector<uint8_t>& ridges, int width, int height) {
    const std::vector<uint8_t> before = ridges;
    for (int y = 1; y + 1 < height; ++y)
        for (int x = 1; x + 1 < width; ++x) {
            int count = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                const uint8_t* line = &before[static_cast<size_t>(y + dy) * width + x];
                count += line[-1] + line[0] + line[1];
            }
            ridges[static_cast<size_t>(y) * width + x] = count >= 5;
        }
}

// Fills each valley region no larger than kLargestHole pixels that ridge pixels enclose (by
// four-neighbour steps): pores and holes in wide ridges, which would make loops of the thinned
// ridges and pairs of false bifurcations.
void fillHoles(std::vector<uint8_t>& ridges, int width, int height) {
    std::vector<uint8_t> seen(ridges.size(), 0);
    std::vector<int> region, frontier;
    for (int start = 0; start < width * height; ++start) {
        if (ridges[start] || seen[start]) continue;
        region.clear();
        frontier.assign(1, start);
        seen[start] = 1;
        bool open = false;
        while (!frontier.empty()) {
            const int p = frontier.back();
            frontier.pop_back();
            if (region.size() <= kLargestHole) region.push_back(p);
            const int x = p % width, y = p / width;
            open = open || x == 0 || y == 0 || x == width - 1 || y == height - 1;
            for (const int q : {p - 1, p + 1, p - width, p + width}) {
                if ((q == p - 1 && x == 0) || (q == p + 1 && x == width - 1) || q < 0 || q >= width * height) continue;
                if (ridges[q] || seen[q]) continue;
                seen[q] = 1;
                frontier.push_back(q);
            }
        }
        if (!open && region.size() <= kLargestHole)
            for (const int p : region) ridges[p] = 1;
    }
}

}  // namespace

std::vector<uint8_t> BinarizarCrestas(const GreyImage& image, const BlockMaps& maps,
                                      const QualityMap& quality) {
    static const std::array<DirectionOffsets, kDirectionCount> offsets = makeOffsets();
    const int width = image.width, height = image.height;
    const auto clampX = [width](int x) { return std::clamp(x, 0, width - 1); };
    const auto clampY = [height](int y) { return std::clamp(y, 0, height - 1); };
    const auto blockDirection = [&](int x, int y) {
        return maps.direction[maps.index(x / kBlockSize, y / kBlockSize)];
    };

    // Grey levels averaged along the ridge (sums of the samples), where a pixel of a usable
    // block can reach them across the ridge: in usable blocks and their neighbours.
    std::vector<uint8_t> reachable(maps.direction.size(), 0);
    for (int row = 0; row < quality.rows; ++row)
        for (int column = 0; column < quality.columns; ++column)
            for (int r = std::max(0, row - 1); r <= std::min(quality.rows - 1, row + 1); ++r)
                for (int c = std::max(0, column - 1); c <= std::min(quality.columns - 1, column + 1); ++c)
                    reachable[maps.index(column, row)] |= quality.at(c, r) > 0;
    // Away from the image's edge the samples need no clamping: their offsets are tabled.
    const auto inside = [&](int x, int y, int reach) {
        return x >= reach && y >= reach && x < width - reach && y < height - reach;
    };
    std::array<std::array<int, 2 * kAlongReach + 1>, kDirectionCount> alongImage{};
    std::array<std::array<int, 2 * kAcrossReach + 1>, kDirectionCount> acrossPixels{};
    for (int d = 0; d < kDirectionCount; ++d) {
        for (int k = 0; k <= 2 * kAlongReach; ++k)
            alongImage[d][k] = offsets[d].along[k].dy * image.stride + offsets[d].along[k].dx;
        for (int k = 0; k <= 2 * kAcrossReach; ++k)
            acrossPixels[d][k] = offsets[d].across[k].dy * width + offsets[d].across[k].dx;
    }
    std::vector<int> along(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!reachable[maps.index(x / kBlockSize, y / kBlockSize)]) continue;
            const int direction = blockDirection(x, y);
            int sum = 0;
            if (direction == kNoDirection) {
                sum = image.at(x, y) * (2 * kAlongReach + 1);
            } else if (inside(x, y, kAlongReach)) {
                const uint8_t* here = image.row(y) + x;
                for (const int o : alongImage[direction]) sum += here[o];
            } else {
                for (const Offset& o : offsets[direction].along)
                    sum += image.at(clampX(x + o.dx), clampY(y + o.dy));
            }
            along[static_cast<size_t>(y) * width + x] = sum;
        }

    std::vector<uint8_t> ridges(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (quality.at(x / kBlockSize, y / kBlockSize) == 0) continue;
            const int direction = blockDirection(x, y);
            if (direction == kNoDirection) continue;
            const size_t i = static_cast<size_t>(y) * width + x;
            int acrossSum = 0, here = 0;
            if (inside(x, y, kAcrossReach)) {
                const int* line = &along[i];
                for (const int o : acrossPixels[direction]) acrossSum += line[o];
                const auto& o = acrossPixels[direction];
                here = line[o[kAcrossReach - 1]] + 2 * line[o[kAcrossReach]] + line[o[kAcrossReach + 1]];
            } else {
                for (const Offset& o : offsets[direction].across)
                    acrossSum += along[static_cast<size_t>(clampY(y + o.dy)) * width + clampX(x + o.dx)];
                const auto acrossAt = [&](int s) {
                    const Offset& o = offsets[direction].across[kAcrossReach + s];
                    return along[static_cast<size_t>(clampY(y + o.dy)) * width + clampX(x + o.dx)];
                };
                here = acrossAt(-1) + 2 * acrossAt(0) + acrossAt(1);
            }
            // The pixel's own line weighs twice its two neighbours across the ridge.
            ridges[i] = here * (2 * kAcrossReach + 1) < 4 * acrossSum;
        }
    for (int pass = 0; pass < kMajorityPasses; ++pass) smoothByMajority(ridges, width, height);
    fillHoles(ridges, width, height);
    return ridges;
}

}  // namespace orq::quality
