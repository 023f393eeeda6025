// The quality map, as NIST's grader builds it: a block with low contrast or without a
// direction is level 0 (background); a block within two blocks of the image's edge is 1;
// otherwise a block starts at 4, or 3 with low flow or high curvature, and loses 2 when a
// background block lies within two blocks of it (itself included), or else 1 when a block of
// low flow or high curvature does.
#include "imaging/quality/QualityMap.h"

#include <algorithm>

namespace orq::quality {
namespace {

constexpr int kNeighbourhood = 2;  // blocks each side

}  // namespace

QualityMap CalcularMapaCalidad(const BlockMaps& maps) {
    QualityMap map;
    map.columns = maps.columns;
    map.rows = maps.rows;
    map.level.assign(maps.direction.size(), 0);
    const auto background = [&](int i) { return maps.lowContrast[i] || maps.direction[i] == kNoDirection; };
    const auto troubled = [&](int i) { return maps.lowFlow[i] || maps.highCurvature[i]; };
    for (int row = 0; row < maps.rows; ++row)
        for (int column = 0; column < maps.columns; ++column) {
            const int i = maps.index(column, row);
            if (background(i)) continue;
            if (row < kNeighbourhood || column < kNeighbourhood || row >= maps.rows - kNeighbourhood ||
                column >= maps.columns - kNeighbourhood) {
                map.level[i] = 1;
                continue;
            }
            int loss = 0;
            for (int r = row - kNeighbourhood; r <= row + kNeighbourhood; ++r)
                for (int c = column - kNeighbourhood; c <= column + kNeighbourhood; ++c) {
                    const int j = maps.index(c, r);
                    if (background(j))
                        loss = 2;
                    else if (troubled(j))
                        loss = std::max(loss, 1);
                }
            map.level[i] = static_cast<uint8_t>((troubled(i) ? 3 : 4) - loss);
        }
    return map;
}

}  // namespace orq::quality
