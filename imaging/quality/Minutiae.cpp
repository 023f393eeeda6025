// Minutiae detection: the ridges are thinned to one-pixel lines; a line pixel with one line
// neighbour is an ending, one where three lines meet a bifurcation. Line ends and branch
// points in usable blocks are gathered, the false ones dropped in pairs (FalseMinutiae.h), and
// those next to the background, where the usable area cuts the ridges, dropped too. Minutiae
// of blocks of low flow stay, as in NIST's detector: their quality level rates them low.
// Reliability: the block's quality level sets a band and the grey levels within about half a
// millimetre (their mean near mid-grey, their spread wide) place the minutia in the band.
#include "imaging/quality/Minutiae.h"

#include "imaging/quality/FalseMinutiae.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace orq::quality {
namespace {

constexpr int kNeighbourhoodRadius = 11;  // pixels, for the grey-level reliability
constexpr int kMaxThinningPasses = 30;

// The eight neighbours clockwise from the top.
constexpr int kAround[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};

// Zhang–Suen thinning of the ridge pixels. Whether a pixel goes depends only on its eight
// neighbours, so the decision of each step is tabled by the neighbours' pattern (bit k for
// neighbour k of kAround); each pass looks only at the ridge pixels left.
void thin(std::vector<uint8_t>& ridges, int width, int height) {
    static const auto removableAt = [] {
        std::array<std::array<bool, 256>, 2> table{};
        for (int pattern = 0; pattern < 256; ++pattern) {
            int p[8], count = 0;
            for (int k = 0; k < 8; ++k) count += p[k] = (pattern >> k) & 1;
            int transitions = 0;
            for (int k = 0; k < 8; ++k) transitions += !p[k] && p[(k + 1) % 8];
            const bool candidate = count >= 2 && count <= 6 && transitions == 1;
            table[0][pattern] = candidate && !((p[0] && p[2] && p[4]) || (p[2] && p[4] && p[6]));
            table[1][pattern] = candidate && !((p[0] && p[2] && p[6]) || (p[0] && p[4] && p[6]));
        }
        return table;
    }();
    int offsets[8];
    for (int k = 0; k < 8; ++k) offsets[k] = kAround[k][1] * width + kAround[k][0];
    std::vector<int> left;
    for (int y = 1; y + 1 < height; ++y)
        for (int x = 1; x + 1 < width; ++x)
            if (ridges[static_cast<size_t>(y) * width + x]) left.push_back(y * width + x);
    std::vector<int> removable;
    for (int pass = 0; pass < kMaxThinningPasses; ++pass) {
        bool changed = false;
        for (int step = 0; step < 2; ++step) {
            removable.clear();
            for (const int i : left) {
                int pattern = 0;
                for (int k = 0; k < 8; ++k) pattern |= ridges[static_cast<size_t>(i + offsets[k])] << k;
                if (removableAt[step][pattern]) removable.push_back(i);
            }
            for (const int i : removable) ridges[static_cast<size_t>(i)] = 0;
            changed = changed || !removable.empty();
        }
        if (!changed) break;
        std::erase_if(left, [&](int i) { return !ridges[static_cast<size_t>(i)]; });
    }
}

double greyReliability(const GreyImage& image, int cx, int cy) {
    double sum = 0, sumSquares = 0;
    int count = 0;
    for (int y = std::max(0, cy - kNeighbourhoodRadius);
         y <= std::min(image.height - 1, cy + kNeighbourhoodRadius); ++y)
        for (int x = std::max(0, cx - kNeighbourhoodRadius);
             x <= std::min(image.width - 1, cx + kNeighbourhoodRadius); ++x) {
            const double v = image.at(x, y);
            sum += v;
            sumSquares += v * v;
            ++count;
        }
    const double mean = sum / count;
    const double spread = std::sqrt(std::max(0.0, sumSquares / count - mean * mean));
    const double meanReliability = 1.0 - std::abs(mean - 127.0) / 127.0;
    const double spreadReliability = std::min(1.0, spread / 64.0);
    return std::clamp(std::min(meanReliability, spreadReliability), 0.0, 1.0);
}

double reliability(int level, double grey) {
    switch (level) {
        case 4: return 0.50 + 0.49 * grey;
        case 3: return 0.25 + 0.24 * grey;
        case 2: return 0.10 + 0.14 * grey;
        case 1: return 0.05 + 0.04 * grey;
        default: return 0.01;
    }
}

bool nextToBackground(const QualityMap& quality, int x, int y) {
    const int column = x / kBlockSize, row = y / kBlockSize;
    for (int r = std::max(0, row - 1); r <= std::min(quality.rows - 1, row + 1); ++r)
        for (int c = std::max(0, column - 1); c <= std::min(quality.columns - 1, column + 1); ++c)
            if (quality.at(c, r) == 0) return true;
    return false;
}

}  // namespace

std::vector<Minucia> DetectarMinucias(std::vector<uint8_t>& ridges, const GreyImage& image,
                                      const QualityMap& quality) {
    const int width = image.width, height = image.height;
    thin(ridges, width, height);

    std::vector<Minucia> found;
    // Where ridges meet, the thinned lines often cross in two or three touching pixels; they
    // make one branch point, found at its first pixel.
    std::vector<uint8_t> branchPoint(ridges.size(), 0);
    const auto touchesBranchPoint = [&](int x, int y) {
        for (int k = 0; k < 8; ++k)
            if (branchPoint[static_cast<size_t>(y + kAround[k][1]) * width + x + kAround[k][0]]) return true;
        return false;
    };
    for (int y = 1; y + 1 < height; ++y)
        for (int x = 1; x + 1 < width; ++x) {
            if (!ridges[static_cast<size_t>(y) * width + x]) continue;
            int p[8];
            for (int k = 0; k < 8; ++k)
                p[k] = ridges[static_cast<size_t>(y + kAround[k][1]) * width + x + kAround[k][0]];
            int crossings = 0;
            for (int k = 0; k < 8; ++k) crossings += p[k] != p[(k + 1) % 8];
            crossings /= 2;
            if (crossings >= 3) {
                const bool joined = touchesBranchPoint(x, y);
                branchPoint[static_cast<size_t>(y) * width + x] = 1;
                if (joined) continue;
            }
            if (crossings != 1 && crossings != 3) continue;
            if (quality.at(x / kBlockSize, y / kBlockSize) == 0) continue;
            found.push_back({x, y, crossings == 3, 0});
        }
    QuitarMinuciasFalsas(found, ridges, width, height);
    std::erase_if(found, [&](const Minucia& m) { return nextToBackground(quality, m.x, m.y); });
    for (Minucia& minucia : found)
        minucia.reliability = reliability(quality.at(minucia.x / kBlockSize, minucia.y / kBlockSize),
                                          greyReliability(image, minucia.x, minucia.y));
    return found;
}

}  // namespace orq::quality
