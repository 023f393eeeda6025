// What the finger-image tests share: the reference fingerprint files, synthetic fingers
// made once per test program, and picture comparisons.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <tuple>
#include <vector>

#include "tools/fingergen/SyntheticFinger.h"

namespace orq::test {

// The reference fingerprint: a real 500 × 500 image, its WSQ file made by a standard encoder
// at 0.75, and that file as the standard decoder decodes it.
struct ReferenceFinger {
  static constexpr int kSide = 500;
  std::vector<uint8_t> original;
  std::vector<uint8_t> wsq;
  std::vector<uint8_t> decoded;
};

inline std::vector<uint8_t> readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

inline std::filesystem::path fixtureFolder() { return ORQ_FINGERPRINT_FIXTURES; }

inline const ReferenceFinger& referenceFinger() {
  static const ReferenceFinger finger{readBytes(fixtureFolder() / "finger_500x500.raw"),
                                      readBytes(fixtureFolder() / "finger_500x500_0.75.wsq"),
                                      readBytes(fixtureFolder() / "finger_500x500_0.75.decoded.raw")};
  return finger;
}

// Tests on the reference fingerprint; they stop with the path when the fixtures are not where
// the build says they are.
class WithReferenceFinger : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::is_directory(fixtureFolder())) << "fingerprint fixtures missing: " << fixtureFolder();
    const auto& f = referenceFinger();
    ASSERT_EQ(f.original.size(), 250000u) << "bad or missing finger_500x500.raw in " << fixtureFolder();
    ASSERT_EQ(f.decoded.size(), 250000u) << "bad or missing finger_500x500_0.75.decoded.raw in " << fixtureFolder();
    ASSERT_GT(f.wsq.size(), 1000u) << "bad or missing finger_500x500_0.75.wsq in " << fixtureFolder();
  }
  static const ReferenceFinger& reference() { return referenceFinger(); }
};

// A synthetic finger, generated once per program for each size, pattern and seed.
inline const fingergen::FingerImage& syntheticFinger(int width, int height,
                                                     fingergen::Pattern pattern = fingergen::Pattern::LeftLoop,
                                                     uint64_t seed = 1) {
  static std::map<std::tuple<int, int, fingergen::Pattern, uint64_t>, fingergen::FingerImage> made;
  auto& image = made[{width, height, pattern, seed}];
  if (image.pixels.empty()) image = fingergen::generateFinger({width, height, pattern, seed});
  return image;
}

// Peak signal-to-noise ratio of `b` against `a`, in dB.
inline double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
  return 10 * std::log10(255.0 * 255.0 / (sum / double(a.size())));
}

inline int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  int largest = 0;
  for (size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::abs(int(a[i]) - int(b[i])));
  return largest;
}

}  // namespace orq::test
