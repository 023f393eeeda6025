// Minutiae (ridge endings and bifurcations) of a binary ridge image, with the reliability of
// each, 0 to 1.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/quality/BlockMaps.h"
#include "imaging/quality/GreyImage.h"
#include "imaging/quality/QualityMap.h"

namespace orq::quality {

struct Minucia {
    int x = 0;
    int y = 0;
    bool bifurcation = false;
    double reliability = 0;
};

// Detects the minutiae of `ridges` (one byte a pixel, 1 for ridge; thinned in place), drops
// the false ones and rates each with the quality map and the grey levels around it.
std::vector<Minucia> DetectarMinucias(std::vector<uint8_t>& ridges, const GreyImage& image,
                                      const QualityMap& quality);

}  // namespace orq::quality
