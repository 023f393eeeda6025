// From ridges to a grey picture: the print's outline (an upright oval with a soft edge),
// pressure that fades towards the edge and varies slowly, ink that blurs the crests a
// little, and noise over everything.
#include "tools/fingergen/SyntheticFinger.h"

#include <algorithm>
#include <cmath>

#include "tools/fingergen/Random.h"
#include "tools/fingergen/Ridges.h"

namespace orq::fingergen {

FingerImage generateFinger(const FingerSpec& spec) {
  const int w = std::max(spec.width, 1), h = std::max(spec.height, 1);
  Random random(spec.seed);
  const Flow flow = flowOf(spec.pattern, w, h, random);
  const double cx = 0.5 * w, cy = 0.52 * h;
  const double rx = 0.42 * w, ry = 0.47 * h;
  // Distance from the outline's centre, 1 on the outline; the print fades out past it.
  auto distance = [&](int x, int y) { return std::hypot((x - cx) / rx, (y - cy) / ry); };
  std::vector<uint8_t> print(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) print[size_t(y) * w + x] = distance(x, y) < 1.08;
  const std::vector<float> ridges = growRidges(flow, print, random);
  const double phase1 = random.uniform(0, 6.28), phase2 = random.uniform(0, 6.28);
  const double paper = random.uniform(238, 250);
  FingerImage image{w, h, std::vector<uint8_t>(size_t(w) * h)};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t at = size_t(y) * w + x;
      const double inside = std::clamp((1.08 - distance(x, y)) / 0.16, 0.0, 1.0);
      const double pressure = 0.75 + 0.25 * std::sin(x * 0.013 + phase1) * std::cos(y * 0.011 + phase2);
      // Average the crest with its neighbours: ink spreads a little.
      double crest = ridges[at];
      if (x > 0 && x + 1 < w && y > 0 && y + 1 < h)
        crest = 0.6 * ridges[at] + 0.1 * (ridges[at - 1] + ridges[at + 1] + ridges[at - w] + ridges[at + w]);
      const double ink = (crest + 1) / 2 * inside * pressure * spec.contrast;
      const double grey = paper - ink * (paper - 35) + spec.noise * random.normal();
      image.pixels[at] = uint8_t(std::clamp(std::lround(grey), 0L, 255L));
    }
  }
  return image;
}

}  // namespace orq::fingergen
