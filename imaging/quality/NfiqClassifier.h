// The NFIQ 1.0 classifier: from the eleven features of a finger image to its grade.
#pragma once

#include <array>

namespace orq::quality {

inline constexpr int kNfiqFeatureCount = 11;

// In order: foreground blocks, minutiae, minutiae with reliability above 0.5, 0.6, 0.7, 0.8
// and 0.9, then the shares of the foreground blocks at quality levels 1, 2, 3 and 4.
using NfiqFeatures = std::array<double, kNfiqFeatureCount>;

// The grade, 1 (best) to 5 (worst).
int ClasificarNfiq(const NfiqFeatures& features);

}  // namespace orq::quality
