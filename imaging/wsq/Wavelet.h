// The 9/7 biorthogonal wavelet transform of WSQ over the decomposition tree, in place on a
// float image (row-major, `width` floats per row). Borders are extended by whole-sample
// mirroring, so every line of at least two samples is reconstructed exactly.
#pragma once

#include <array>
#include <vector>

#include "imaging/wsq/Subbands.h"

namespace orq::wsq {

// Analysis filters, centre tap in the middle: low-pass over even samples, high-pass over
// odd ones. The file's transform table carries their right halves.
inline constexpr std::array<double, 9> kLowPass = {
    0.03782845550699546,  -0.02384946501938000, -0.11062440441842342,
    0.37740285561265380,  0.85269867900940344,  0.37740285561265380,
    -0.11062440441842342, -0.02384946501938000, 0.03782845550699546};
inline constexpr std::array<double, 7> kHighPass = {
    0.06453888262893845,  -0.04068941760955844, -0.41809227322221221, 0.78848561640566439,
    -0.41809227322221221, -0.04068941760955844, 0.06453888262893845};

void decompose(std::vector<float>& image, int width, const Decomposition& tree);
void reconstruct(std::vector<float>& image, int width, const Decomposition& tree);

}  // namespace orq::wsq
