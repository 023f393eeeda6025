// The ridge-flow analysis of a finger image in 8 × 8 pixel blocks: the ridge direction of each
// block and the blocks of low contrast, low ridge flow and high curvature.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/quality/GreyImage.h"

namespace orq::quality {

inline constexpr int kBlockSize = 8;
// Ridge directions are kept in 16 steps over the half turn: step d is the angle d × π / 16.
inline constexpr int kDirectionCount = 16;
inline constexpr int kNoDirection = -1;

struct BlockMaps {
    int columns = 0;
    int rows = 0;
    std::vector<int> direction;         // a step 0..15, or kNoDirection
    std::vector<uint8_t> lowContrast;   // 1 where the grey levels hardly vary (background)
    std::vector<uint8_t> lowFlow;       // 1 where the block's own spectrum showed no direction
    std::vector<uint8_t> highCurvature; // 1 where the ridges turn sharply (cores, deltas)
    // Of the pairs of blocks three apart that each had a direction of their own, the share
    // whose directions are within two steps: ridges flow on and agree; the directions found
    // in noise agree by chance, in 5 of 16 pairs.
    double directionAgreement = 0;

    int index(int column, int row) const { return row * columns + column; }
};

BlockMaps AnalizarFlujo(const GreyImage& image);

}  // namespace orq::quality
