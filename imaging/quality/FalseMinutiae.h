// Dropping the false minutiae of a thinned ridge image. Breaks, spurs and holes in the binary
// ridges each make two minutiae joined by a short stretch of ridge: a spur or hook (an ending
// a short way along the ridge from a bifurcation), a short piece of ridge (two endings), a
// small lake or island (two bifurcations joined along two branches), and a gap in a ridge
// (two minutiae close together). Both minutiae of each such pair are dropped.
#pragma once

#include <cstdint>
#include <vector>

#include "imaging/quality/Minutiae.h"

namespace orq::quality {

// `skeleton`: one byte a pixel, 1 on the one-pixel-wide ridges, `width` pixels a row.
// `found` holds every line end and branch point of the skeleton; those dropped are removed.
void QuitarMinuciasFalsas(std::vector<Minucia>& found, const std::vector<uint8_t>& skeleton, int width,
                          int height);

}  // namespace orq::quality
