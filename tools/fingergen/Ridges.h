// Ridges grown along a flow: scattered seeds are filtered again and again with a Gabor
// filter tuned to the local orientation and period, so that ridges spread from each seed
// until they meet; where they meet out of step a ridge ends or forks, as minutiae do.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/fingergen/FingerPattern.h"

namespace orq::fingergen {

// A field in [-1, 1] (1 on a ridge's crest), row-major over the flow's size; grown only
// where `print` is not 0 (0 elsewhere).
std::vector<float> growRidges(const Flow& flow, const std::vector<uint8_t>& print, Random& random);

}  // namespace orq::fingergen
