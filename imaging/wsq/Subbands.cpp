// The fixed WSQ decomposition tree, computed for one image size.
#include "imaging/wsq/Subbands.h"

#include <string>

#include "imaging/wsq/WsqError.h"

namespace orq::wsq {
namespace {

// The four quarters a transform leaves in `r`: top-left, top-right, bottom-left,
// bottom-right, with the high-pass (shorter) half first where the direction is inverted.
std::array<Region, 4> quarters(const Region& r, bool invertRows, bool invertColumns) {
  const int left = invertRows ? r.width / 2 : (r.width + 1) / 2;
  const int top = invertColumns ? r.height / 2 : (r.height + 1) / 2;
  const int right = r.width - left;
  const int bottom = r.height - top;
  return {Region{r.x, r.y, left, top}, Region{r.x + left, r.y, right, top},
          Region{r.x, r.y + top, left, bottom}, Region{r.x + left, r.y + top, right, bottom}};
}

// A quarter of a transform's output is high-pass along x when it lies right, along y when
// it lies below; transforming it again reverses those directions.
constexpr bool kRowsInverted[4] = {false, true, false, true};
constexpr bool kColumnsInverted[4] = {false, false, true, true};

TransformNode node(const Region& r, int quarter) {
  return {r, kRowsInverted[quarter], kColumnsInverted[quarter]};
}

// The sixteen subbands of two transform levels over `n`, numbered from `first`: the four
// quarters of each quarter, quarter by quarter.
void sixteen(const TransformNode& n, int first, std::array<Region, kSubbands>& out) {
  const auto outer = quarters(n.region, n.invertRows, n.invertColumns);
  for (int q = 0; q < 4; ++q) {
    const auto inner = quarters(outer[q], kRowsInverted[q], kColumnsInverted[q]);
    for (int s = 0; s < 4; ++s) out[first + 4 * q + s] = inner[s];
  }
}

}  // namespace

void requireDecomposable(int width, int height) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height);
  if (width < kMinimumSide || height < kMinimumSide)
    throw WsqError("una imagen de " + size + " puntos es demasiado pequeña (al menos " + std::to_string(kMinimumSide) +
                   " por lado)");
  if (width > kMaximumSide || height > kMaximumSide || (long long)width * height > kMaximumPixels)
    throw WsqError("una imagen de " + size + " puntos es demasiado grande");
}

Decomposition decomposition(int width, int height) {
  Decomposition d;
  auto& n = d.nodes;
  n[0] = {Region{0, 0, width, height}, false, false};
  const auto q0 = quarters(n[0].region, false, false);
  n[1] = node(q0[0], 0);
  n[2] = node(q0[1], 1);
  n[3] = node(q0[2], 2);
  const auto q1 = quarters(n[1].region, false, false);
  n[4] = node(q1[1], 1);
  n[5] = node(q1[2], 2);
  n[14] = node(q1[0], 0);
  const auto q4 = quarters(n[4].region, true, false);
  const auto q5 = quarters(n[5].region, false, true);
  const auto q14 = quarters(n[14].region, false, false);
  for (int q = 0; q < 4; ++q) {
    n[6 + q] = node(q4[q], q);
    n[10 + q] = node(q5[q], q);
    n[15 + q] = node(q14[q], q);
  }
  n[19] = node(quarters(n[15].region, false, false)[0], 0);

  // Later writes cover earlier ones where a region is split further: of the sixteen of the
  // whole image 51 and the dropped 60-63 remain, of those of node 14 the subbands 4-18.
  auto& s = d.subbands;
  sixteen(n[14], 3, s);
  sixteen(n[4], 19, s);
  sixteen(n[0], 48, s);
  sixteen(n[5], 35, s);
  const auto q19 = quarters(n[19].region, false, false);
  for (int q = 0; q < 4; ++q) s[q] = q19[q];
  return d;
}

}  // namespace orq::wsq
