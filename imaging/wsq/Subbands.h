// Where each part of the wavelet decomposition lies in the image. WSQ splits the image by
// twenty two-dimensional transforms (each one a row pass then a column pass over a region),
// leaving 64 subbands; 60 of them are quantised and coded, in three blocks, and the four
// finest diagonal ones are dropped.
//
// A transform over a region puts the low-pass half first and the high-pass half second in
// each direction, except where the region is itself a high-pass result in that direction:
// there its spectrum is reversed, so the high-pass half comes first ("inverted"). An odd
// length gives the low-pass half the extra sample.
#pragma once

#include <array>

namespace orq::wsq {

struct Region {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct TransformNode {
  Region region;
  bool invertRows = false;     // high-pass first along x
  bool invertColumns = false;  // high-pass first along y
};

inline constexpr int kTransformNodes = 20;
inline constexpr int kSubbands = 64;
inline constexpr int kCodedSubbands = 60;
// First subband of each coded block, and the end of the last one.
inline constexpr std::array<int, 4> kBlockStart = {0, 19, 52, 60};
// Both sides of an image must be at least this long, so that every transform has two
// samples to work on in each direction; the frame header holds sides up to 65535, and the
// codec takes no more pixels than kMaximumPixels (a large slap image is a few million).
inline constexpr int kMinimumSide = 32;
inline constexpr int kMaximumSide = 0xFFFF;
inline constexpr long long kMaximumPixels = 4096LL * 4096;

struct Decomposition {
  std::array<TransformNode, kTransformNodes> nodes;  // in the order they are applied
  std::array<Region, kSubbands> subbands;
};

// Throws WsqError when an image of that size is outside the limits above.
void requireDecomposable(int width, int height);

// The decomposition of a width × height image within the limits.
Decomposition decomposition(int width, int height);

}  // namespace orq::wsq
