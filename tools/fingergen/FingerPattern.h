// The flow of a synthetic fingerprint: the ridge orientation at every point (from the
// pattern's cores and deltas, or an arch) and the ridge period (pixels from one ridge to
// the next at 500 pixels per inch, about 9, varying smoothly over the finger).
#pragma once

#include <cstdint>
#include <vector>

namespace orq::fingergen {

enum class Pattern { Arch, LeftLoop, RightLoop, Whorl };

struct Flow {
  int width = 0;
  int height = 0;
  std::vector<float> orientation;  // ridge direction in radians, [0, π), row-major
  std::vector<float> period;       // pixels per ridge, row-major
};

class Random;

Flow flowOf(Pattern pattern, int width, int height, Random& random);

}  // namespace orq::fingergen
