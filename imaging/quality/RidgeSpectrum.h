// The ridge direction of one 24 × 24 pixel window from its grey-level spectrum: the window is
// sampled in rows turned to each of the 16 directions, each row summed, and the row sums
// compared with waves of 1 to 4 cycles over the window. Ridges along a direction make the sums
// across them swing at the ridge period (2 to 4 cycles at 500 ppi); a window of noise or of a
// smear swings about as much whichever way it is turned, and gets no direction.
#pragma once

#include <array>
#include <cstdint>

#include "imaging/quality/BlockMaps.h"

namespace orq::quality {

inline constexpr int kSpectrumWindow = 3 * kBlockSize;
inline constexpr int kSpectrumWaves = 4;

// The power of each wave (1 to 4 cycles over the window) in the row sums of each direction.
using DirectionPowers = std::array<std::array<double, kDirectionCount>, kSpectrumWaves>;

// The direction the powers show, or kNoDirection: the strongest of the waves of 2 to 4 cycles
// must stand well above its own mean over the directions, and the slow swing of 1 cycle in
// that direction (shading, the edge of the finger) must not drown it. A fork, where ridges
// split and the strongest direction is shared with one neighbouring direction, passes with
// a lower margin.
int DireccionDelEspectro(const DirectionPowers& powers);

class RidgeSpectrum {
public:
    // `stride` is the distance between rows of the image the windows are read from; every
    // window read must have kSpectrumMargin readable pixels round it (the turned rows reach
    // past the window's corners).
    explicit RidgeSpectrum(int stride);

    static constexpr int kSpectrumMargin = 6;

    // The powers of the window whose top left pixel is `origin`.
    DirectionPowers powers(const uint8_t* origin) const;
    int direction(const uint8_t* origin) const { return DireccionDelEspectro(powers(origin)); }

private:
    // For each direction, the offsets from the window's origin of the pixels of its turned
    // rows, row after row.
    std::array<std::array<int, kSpectrumWindow * kSpectrumWindow>, kDirectionCount> offsets_{};
};

}  // namespace orq::quality
