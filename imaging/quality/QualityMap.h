// The quality level of each 8 × 8 block, 0 (background, no usable ridges) to 4 (best), from the
// ridge-flow analysis.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/quality/BlockMaps.h"

namespace orq::quality {

struct QualityMap {
    int columns = 0;
    int rows = 0;
    std::vector<uint8_t> level;

    int at(int column, int row) const { return level[static_cast<size_t>(row) * columns + column]; }
};

QualityMap CalcularMapaCalidad(const BlockMaps& maps);

}  // namespace orq::quality
