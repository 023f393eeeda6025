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
// How clearly the ridges of a block follow its direction.
inline constexpr uint8_t kClearRidgeFlow = 0;
inline constexpr uint8_t kNearlyClearRidgeFlow = 1;
inline constexpr uint8_t kUnclearRidgeFlow = 2;
inline constexpr uint8_t kNoRidgeFlow = 3;

struct BlockMaps {
    int columns = 0;
    int rows = 0;
    std::vector<int> direction;         // a step 0..15, or kNoDirection
    std::vector<uint8_t> lowContrast;   // 1 where the grey levels hardly vary
    std::vector<uint8_t> lowFlow;       // kClearRidgeFlow … kNoRidgeFlow; minutiae only where clear
    std::vector<uint8_t> highCurvature; // 1 where the ridges turn sharply (cores, deltas)

    int index(int column, int row) const { return row * columns + column; }
};

BlockMaps AnalizarFlujo(const GreyImage& image);

}  // namespace orq::quality
