// Orientation by the zero-pole model: around a core the ridge direction turns by half a turn,
// around a delta by half a turn the other way, so the direction at z is
//   θ(z) = ½ Σ arg(z − delta) − ½ Σ arg(z − core)
// (horizontal far from them). An arch has no such points: its ridges are the level lines
// of a bump that rises towards the middle of the finger.
#include "tools/fingergen/FingerPattern.h"

#include <cmath>

#include "tools/fingergen/Random.h"

namespace orq::fingergen {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Point {
  double x;
  double y;
};

struct SingularPoints {
  std::vector<Point> cores;
  std::vector<Point> deltas;
};

SingularPoints pointsOf(Pattern pattern, int w, int h, Random& random) {
  const double jitterX = random.uniform(-0.05, 0.05) * w;
  const double jitterY = random.uniform(-0.05, 0.05) * h;
  const double cx = 0.5 * w + jitterX;
  const double cy = 0.40 * h + jitterY;
  switch (pattern) {
    case Pattern::LeftLoop:
      return {{{cx, cy}}, {{cx + random.uniform(0.22, 0.32) * w, cy + random.uniform(0.25, 0.35) * h}}};
    case Pattern::RightLoop:
      return {{{cx, cy}}, {{cx - random.uniform(0.22, 0.32) * w, cy + random.uniform(0.25, 0.35) * h}}};
    case Pattern::Whorl: {
      const double gap = random.uniform(0.04, 0.08) * h;
      return {{{cx - 0.02 * w, cy - gap}, {cx + 0.02 * w, cy + gap}},
              {{cx - random.uniform(0.28, 0.36) * w, cy + random.uniform(0.30, 0.38) * h},
               {cx + random.uniform(0.28, 0.36) * w, cy + random.uniform(0.30, 0.38) * h}}};
    }
    case Pattern::Arch:
      break;
  }
  return {};
}

// Image rows run downwards, which turns angles the other way round.
double zeroPole(const SingularPoints& p, double x, double y) {
  double angle = 0;
  for (const auto& d : p.deltas) angle -= 0.5 * std::atan2(y - d.y, x - d.x);
  for (const auto& c : p.cores) angle += 0.5 * std::atan2(y - c.y, x - c.x);
  return angle;
}

// Ridges along the level lines of y + bump(x, y): flat at the bottom, arched above.
double arch(double x, double y, int w, int h, double height) {
  const double s = 0.22 * w;
  const double dx = x - 0.5 * w;
  const double rise = height * std::exp(-dx * dx / (2 * s * s)) * (1.0 - y / (1.3 * h));
  // Gradient of f = y - rise; ridges run perpendicular to it.
  const double gx = rise * dx / (s * s);
  const double gy = 1.0 + height * std::exp(-dx * dx / (2 * s * s)) / (1.3 * h);
  return std::atan2(gy, gx) + kPi / 2;
}

}  // namespace

Flow flowOf(Pattern pattern, int width, int height, Random& random) {
  Flow flow{width, height, std::vector<float>(size_t(width) * height), std::vector<float>(size_t(width) * height)};
  const SingularPoints points = pointsOf(pattern, width, height, random);
  const double archHeight = random.uniform(0.3, 0.45) * height;
  // A slow swell of the period over the finger: two long random waves.
  const double a1 = random.uniform(0, 2 * kPi), a2 = random.uniform(0, 2 * kPi);
  const double basePeriod = random.uniform(8.5, 9.8);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      double theta = pattern == Pattern::Arch ? arch(x, y, width, height, archHeight) : zeroPole(points, x, y);
      theta = std::fmod(theta, kPi);
      if (theta < 0) theta += kPi;
      const size_t at = size_t(y) * width + x;
      flow.orientation[at] = float(theta);
      const double u = double(x) / width, v = double(y) / height;
      flow.period[at] = float(basePeriod + 0.9 * std::sin(2 * kPi * u * 0.8 + a1) * std::cos(2 * kPi * v * 0.6 + a2) +
                              0.8 * (v - 0.5));
    }
  }
  return flow;
}

}  // namespace orq::fingergen
