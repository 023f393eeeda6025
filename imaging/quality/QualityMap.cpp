// The quality map: background (low contrast, no ridges to follow, and the blocks on the image's edge, whose window
// runs off the image) is level 0; a block whose grey levels vary but not at ridge periods is
// level 1; unclear or nearly clear flow and sharp curvature lower a block; and a block
// can be no better than its distance, in blocks, to the nearest background block, up to 3, so
// the rim of the print grades low.
#include "imaging/quality/QualityMap.h"

#include <algorithm>

namespace orq::quality {
namespace {

constexpr int kNoFlowLevel = 1;
constexpr int kUnclearFlowLevel = 2;
constexpr int kNearlyClearFlowLevel = 3;
constexpr int kSharpCurvatureLevel = 3;

}  // namespace

QualityMap CalcularMapaCalidad(const BlockMaps& maps) {
    QualityMap map;
    map.columns = maps.columns;
    map.rows = maps.rows;
    map.level.assign(maps.direction.size(), 0);
    for (int row = 1; row + 1 < maps.rows; ++row) {
        for (int column = 1; column + 1 < maps.columns; ++column) {
            const int i = maps.index(column, row);
            if (maps.lowContrast[i] || maps.direction[i] == kNoDirection) continue;
            int level = 4;
            if (maps.highCurvature[i]) level = std::min(level, kSharpCurvatureLevel);
            if (maps.lowFlow[i] == kUnclearRidgeFlow) level = std::min(level, kUnclearFlowLevel);
            if (maps.lowFlow[i] == kNearlyClearRidgeFlow) level = std::min(level, kNearlyClearFlowLevel);
            if (maps.lowFlow[i] == kNoRidgeFlow) level = std::min(level, kNoFlowLevel);
            map.level[i] = static_cast<uint8_t>(level);
        }
    }
    // Each pass caps the blocks next to a block below the pass's level. The first pass, which
    // marks the rim of the print, looks only at the four side neighbours: a block touching the
    // background by a corner alone still has its ridges whole.
    for (int cap = 1; cap <= 3; ++cap) {
        std::vector<uint8_t> capped = map.level;
        for (int row = 0; row < map.rows; ++row)
            for (int column = 0; column < map.columns; ++column) {
                uint8_t& level = capped[static_cast<size_t>(row) * map.columns + column];
                if (level <= cap) continue;
                bool nearBackground = false;
                for (int r = std::max(0, row - 1); r <= std::min(map.rows - 1, row + 1); ++r)
                    for (int c = std::max(0, column - 1); c <= std::min(map.columns - 1, column + 1); ++c)
                        if (cap > 1 || r == row || c == column)
                            nearBackground = nearBackground || map.at(c, r) < cap;
                if (nearBackground) level = static_cast<uint8_t>(cap);
            }
        map.level = std::move(capped);
    }
    return map;
}

}  // namespace orq::quality
