// The binary ridge image: each pixel of a usable block is ridge (1) or valley (0), judged along
// the ridge flow of its block.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/quality/BlockMaps.h"
#include "imaging/quality/QualityMap.h"

namespace orq::quality {

// One byte a pixel, rows top first; background blocks are all valley.
std::vector<uint8_t> BinarizarCrestas(const GreyImage& image, const BlockMaps& maps,
                                      const QualityMap& quality);

}  // namespace orq::quality
