// Synthetic fingerprint images for tests, benchmarks and demos: 8-bit grey at 500 pixels per
// inch, rows top first, a finger-shaped print on a light background with a pattern (arch,
// loops or whorl), ridge endings and forks, uneven pressure, and sensor noise. One seed
// always gives the same image.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/fingergen/FingerPattern.h"

namespace orq::fingergen {

struct FingerSpec {
  int width = 500;
  int height = 500;
  Pattern pattern = Pattern::LeftLoop;
  uint64_t seed = 1;
  double noise = 6.0;     // standard deviation of the sensor noise, in grey levels
  double contrast = 1.0;  // 1: dark ridges on light valleys; lower is fainter
};

struct FingerImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

FingerImage generateFinger(const FingerSpec& spec);

}  // namespace orq::fingergen
