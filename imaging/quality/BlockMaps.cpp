// The ridge-flow analysis, after NIST's minutiae detector: the grey levels are reduced to 64;
// each block is judged on the 24 × 24 pixel window centred on it (moved inwards at the image's
// edge). A window whose grey levels spread little (10th to 90th percentile) is low contrast,
// background. Otherwise its spectrum gives the block a direction, or none (low flow). The low
// flow map is closed (grown and shrunk twice), directions at odds with their neighbours are
// dropped, the rest evened out, gaps filled from the neighbours, and the same cleaning is done
// again; the blocks on the image's edge keep no direction. High curvature: a block whose
// direction differs from a neighbour's by five steps or more, or a block without one round
// which the neighbours' directions turn (a core). Before the cleaning, the directions the
// spectrum gave blocks three apart are compared, which tells ridges from noise.
#include "imaging/quality/BlockMaps.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "imaging/quality/DirectionRepair.h"
#include "imaging/quality/RidgeSpectrum.h"

namespace orq::quality {
namespace {

// The 10th and 90th percentile of a window's 64 grey levels closer than this: low contrast.
constexpr int kLeastContrast = 5;
constexpr int kContrastPercentile = 10;
// Grey (of 64) beyond the image's edge.
constexpr uint8_t kOutsideGrey = 32;
// Curvature: steps of direction difference with a neighbour, and, round a block without a
// direction with at least kLeastRingForVortex neighbours that have one, the net count of
// clockwise over anticlockwise turns between successive neighbours.
constexpr int kHighCurvatureSteps = 5;
constexpr int kHighVorticity = 5;
constexpr int kLeastRingForVortex = 7;
constexpr int kAgreementDistance = 3;  // blocks
constexpr int kAgreementSteps = 2;

// The image at 64 grey levels with a margin of kOutsideGrey all round, wide enough for any
// window the analysis reads.
struct SixBitImage {
    static constexpr int kMargin = kSpectrumWindow + RidgeSpectrum::kSpectrumMargin;
    std::vector<uint8_t> pixels;
    int stride = 0;

    explicit SixBitImage(const GreyImage& image) : stride(image.width + 2 * kMargin) {
        pixels.assign(static_cast<size_t>(stride) * (image.height + 2 * kMargin), kOutsideGrey);
        for (int y = 0; y < image.height; ++y) {
            const uint8_t* from = image.row(y);
            uint8_t* to = &pixels[static_cast<size_t>(y + kMargin) * stride + kMargin];
            for (int x = 0; x < image.width; ++x) to[x] = from[x] >> 2;
        }
    }
    const uint8_t* at(int x, int y) const {
        return &pixels[static_cast<size_t>(y + kMargin) * stride + x + kMargin];
    }
};

bool lowContrast(const SixBitImage& image, int x0, int y0) {
    std::array<int, 64> histogram{};
    for (int y = 0; y < kSpectrumWindow; ++y) {
        const uint8_t* line = image.at(x0, y0 + y);
        for (int x = 0; x < kSpectrumWindow; ++x) ++histogram[line[x]];
    }
    constexpr int kRank = (kContrastPercentile * (kSpectrumWindow * kSpectrumWindow - 1) + 50) / 100;
    int low = 0, high = 63;
    for (int seen = 0; low < 63 && (seen += histogram[low]) < kRank; ++low) {}
    for (int seen = 0; high > 0 && (seen += histogram[high]) < kRank; --high) {}
    return high - low < kLeastContrast;
}

// Grows (`grow`) or shrinks the marked blocks by their four side neighbours; the image's
// edge neither grows nor shrinks them.
void growOrShrink(std::vector<uint8_t>& marks, int columns, int rows, bool grow) {
    const std::vector<uint8_t> before = marks;
    const auto at = [&](int c, int r, uint8_t outside) {
        return c < 0 || r < 0 || c >= columns || r >= rows ? outside : before[static_cast<size_t>(r) * columns + c];
    };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const uint8_t edge = grow ? 0 : 1;
            const bool neighbour = grow ? (at(c - 1, r, edge) || at(c + 1, r, edge) || at(c, r - 1, edge) || at(c, r + 1, edge))
                                        : (at(c - 1, r, edge) && at(c + 1, r, edge) && at(c, r - 1, edge) && at(c, r + 1, edge));
            marks[static_cast<size_t>(r) * columns + c] = grow ? (before[static_cast<size_t>(r) * columns + c] || neighbour)
                                                               : (before[static_cast<size_t>(r) * columns + c] && neighbour);
        }
}

void closeLowFlow(BlockMaps& maps) {
    for (const bool grow : {true, true, false, false}) growOrShrink(maps.lowFlow, maps.columns, maps.rows, grow);
}

int neighbourDirection(const BlockMaps& maps, int column, int row) {
    if (column < 0 || row < 0 || column >= maps.columns || row >= maps.rows) return kNoDirection;
    return maps.direction[maps.index(column, row)];
}

void markHighCurvature(BlockMaps& maps) {
    // The eight neighbours in order round the block, clockwise.
    static constexpr int kRing[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
    for (int row = 0; row < maps.rows; ++row)
        for (int column = 0; column < maps.columns; ++column) {
            int ring[8], count = 0;
            for (int k = 0; k < 8; ++k) {
                ring[k] = neighbourDirection(maps, column + kRing[k][0], row + kRing[k][1]);
                count += ring[k] != kNoDirection;
            }
            if (count == 0) continue;
            const int here = maps.direction[maps.index(column, row)];
            bool high = false;
            if (here == kNoDirection) {
                if (count < kLeastRingForVortex) continue;
                int vorticity = 0;
                for (int k = 0; k < 8; ++k) {
                    const int a = ring[k], b = ring[(k + 1) % 8];
                    if (a == kNoDirection || b == kNoDirection || a == b) continue;
                    const int clockwise = (b - a + kDirectionCount) % kDirectionCount;
                    vorticity += clockwise > kDirectionCount / 2 ? -1 : 1;
                }
                high = vorticity >= kHighVorticity;
            } else {
                for (const int there : ring) {
                    if (there == kNoDirection) continue;
                    const int d = std::abs(here - there);
                    high = high || std::min(d, kDirectionCount - d) >= kHighCurvatureSteps;
                }
            }
            maps.highCurvature[maps.index(column, row)] = high;
        }
}

// Pairs of blocks kAgreementDistance apart (whose windows share no pixel), both with a
// direction of their own: the share of them whose directions lie within two steps.
double agreementOfDistantBlocks(const BlockMaps& maps) {
    int pairs = 0, agreeing = 0;
    for (int row = 0; row < maps.rows; ++row)
        for (int column = 0; column < maps.columns; ++column) {
            const int here = maps.direction[maps.index(column, row)];
            if (here == kNoDirection) continue;
            for (const auto& [dc, dr] : {std::pair{kAgreementDistance, 0}, std::pair{0, kAgreementDistance}}) {
                if (column + dc >= maps.columns || row + dr >= maps.rows) continue;
                const int there = maps.direction[maps.index(column + dc, row + dr)];
                if (there == kNoDirection) continue;
                ++pairs;
                const int d = std::abs(there - here);
                agreeing += std::min(d, kDirectionCount - d) <= kAgreementSteps;
            }
        }
    return pairs ? static_cast<double>(agreeing) / pairs : 0;
}

void clearEdgeBlocks(BlockMaps& maps) {
    for (int row = 0; row < maps.rows; ++row)
        for (int column = 0; column < maps.columns; ++column)
            if (row == 0 || column == 0 || row == maps.rows - 1 || column == maps.columns - 1)
                maps.direction[maps.index(column, row)] = kNoDirection;
}

}  // namespace

BlockMaps AnalizarFlujo(const GreyImage& image) {
    BlockMaps maps;
    maps.columns = (image.width + kBlockSize - 1) / kBlockSize;
    maps.rows = (image.height + kBlockSize - 1) / kBlockSize;
    const size_t blockCount = static_cast<size_t>(maps.columns) * maps.rows;
    maps.direction.assign(blockCount, kNoDirection);
    maps.lowContrast.assign(blockCount, 0);
    maps.lowFlow.assign(blockCount, 0);
    maps.highCurvature.assign(blockCount, 0);

    const SixBitImage sixBit(image);
    const RidgeSpectrum spectrum(sixBit.stride);
    const int lastX = std::max(0, image.width - kSpectrumWindow - 1);
    const int lastY = std::max(0, image.height - kSpectrumWindow - 1);
    for (int row = 0; row < maps.rows; ++row)
        for (int column = 0; column < maps.columns; ++column) {
            // A last block that does not fit whole is moved inwards, and its window with it.
            const int bx = std::max(0, std::min(column * kBlockSize, image.width - kBlockSize));
            const int by = std::max(0, std::min(row * kBlockSize, image.height - kBlockSize));
            const int x0 = std::clamp(bx - kBlockSize, 0, lastX);
            const int y0 = std::clamp(by - kBlockSize, 0, lastY);
            const int i = maps.index(column, row);
            if (lowContrast(sixBit, x0, y0)) {
                maps.lowContrast[i] = 1;
                continue;
            }
            maps.direction[i] = spectrum.direction(sixBit.at(x0, y0));
            maps.lowFlow[i] = maps.direction[i] == kNoDirection;
        }
    maps.directionAgreement = agreementOfDistantBlocks(maps);
    closeLowFlow(maps);
    for (int pass = 0; pass < 2; ++pass) {
        QuitarDireccionesDiscordantes(maps);
        SuavizarDirecciones(maps);
        if (pass == 0) InterpolarDirecciones(maps);
    }
    clearEdgeBlocks(maps);
    markHighCurvature(maps);
    return maps;
}

}  // namespace orq::quality
