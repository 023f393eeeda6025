// The synthetic finger generator: one seed, one image; a print on a light background.
#include <gtest/gtest.h>

#include <numeric>

#include "tools/fingergen/SyntheticFinger.h"

namespace orq::fingergen {
namespace {

// For each of the four patterns, the same size and seed must give identical pixels and seed 6
// instead of 5 must change them; the buffer holds width × height bytes, 131 × 163 = 21353.
TEST(FingerGen, OneSeedGivesOneImageOfTheSizeAsked) {
  for (auto pattern : {Pattern::Arch, Pattern::LeftLoop, Pattern::RightLoop, Pattern::Whorl}) {
    const FingerImage a = generateFinger({131, 163, pattern, 5});
    EXPECT_EQ(std::pair(a.width, a.height), std::pair(131, 163));
    EXPECT_EQ(a.pixels.size(), size_t(131 * 163));
    EXPECT_EQ(generateFinger({131, 163, pattern, 5}).pixels, a.pixels);
    EXPECT_NE(generateFinger({131, 163, pattern, 6}).pixels, a.pixels);
  }
}

TEST(FingerGen, DarkRidgesInTheMiddleLightPaperInTheCorners) {
  const FingerImage f = generateFinger({300, 340, Pattern::Whorl, 2});
  // mean(x0, y0, size) averages the size × size square whose top-left corner is (x0, y0), reading
  // row-major with f.width as the stride.
  auto mean = [&](int x0, int y0, int size) {
    long sum = 0;
    for (int y = y0; y < y0 + size; ++y)
      for (int x = x0; x < x0 + size; ++x) sum += f.pixels[size_t(y) * f.width + x];
    return double(sum) / (size * size);
  };
  EXPECT_GT(mean(0, 0, 12), 225);
  // The slice covers x 100 to 199 of row 170 in the 300-wide image, across the print's middle
  // where a dark ridge and a light valley must both appear.
  const auto [low, high] = std::minmax_element(f.pixels.begin() + 170 * 300 + 100, f.pixels.begin() + 170 * 300 + 200);
  EXPECT_LT(*low, 90);    // a ridge
  EXPECT_GT(*high, 150);  // a valley
}

}  // namespace
}  // namespace orq::fingergen
