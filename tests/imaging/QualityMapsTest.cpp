// Tests of the grader's stages on patterns whose answer is known: the direction of straight
// ridges at each of several angles, faint ridges as background, the cleaning of the block
// directions, and the false minutiae of drawn ridge skeletons.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "imaging/quality/BlockMaps.h"
#include "imaging/quality/DirectionRepair.h"
#include "imaging/quality/FalseMinutiae.h"
#include "imaging/quality/QualityMap.h"

namespace orq::test {
namespace {

using namespace quality;

// Straight ridges at the angle of direction `step`, a period of 9 pixels, `amplitude` grey
// levels either side of mid-grey.
std::vector<uint8_t> straightRidges(int size, int step, double amplitude) {
  const double angle = step * std::numbers::pi / kDirectionCount;
  std::vector<uint8_t> pixels(static_cast<size_t>(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double across = -x * std::sin(angle) + y * std::cos(angle);
      pixels[static_cast<size_t>(y) * size + x] =
          static_cast<uint8_t>(std::lround(128 + amplitude * std::sin(2 * std::numbers::pi * across / 9)));
    }
  return pixels;
}

TEST(BlockMaps, StraightRidgesGetTheirDirectionEverywhereInside) {
  constexpr int kSize = 160;
  for (const int step : {0, 3, 5, 8, 11, 15}) {
    const std::vector<uint8_t> pixels = straightRidges(kSize, step, 100);
    const BlockMaps maps = AnalizarFlujo({pixels.data(), kSize, kSize, kSize});
    const QualityMap quality = CalcularMapaCalidad(maps);
    ASSERT_EQ(maps.columns, kSize / kBlockSize);
    EXPECT_GT(maps.directionAgreement, 0.95) << "step " << step;
    for (int row = 0; row < maps.rows; ++row)
      for (int column = 0; column < maps.columns; ++column) {
        const int i = maps.index(column, row);
        const int fromEdge = std::min({row, column, maps.rows - 1 - row, maps.columns - 1 - column});
        const std::string where = "step " + std::to_string(step) + ", block " + std::to_string(column) + "," +
                                  std::to_string(row);
        EXPECT_FALSE(maps.lowContrast[i]) << where;
        EXPECT_FALSE(maps.lowFlow[i]) << where;
        EXPECT_FALSE(maps.highCurvature[i]) << where;
        // The blocks on the image's edge keep no direction; the next ring is level 1.
        EXPECT_EQ(maps.direction[i], fromEdge == 0 ? kNoDirection : step) << where;
        EXPECT_EQ(quality.at(column, row), fromEdge == 0 ? 0 : fromEdge == 1 ? 1 : fromEdge == 2 ? 2 : 4) << where;
      }
  }
}

TEST(BlockMaps, RidgesTooFaintToTellAreBackground) {
  constexpr int kSize = 96;
  const std::vector<uint8_t> pixels = straightRidges(kSize, 4, 6);
  const BlockMaps maps = AnalizarFlujo({pixels.data(), kSize, kSize, kSize});
  for (size_t i = 0; i < maps.direction.size(); ++i) {
    EXPECT_TRUE(maps.lowContrast[i]) << i;
    EXPECT_EQ(maps.direction[i], kNoDirection) << i;
  }
}

// A 5 × 5 map of blocks of direction 4 with the given changes: {column, row, direction},
// direction -1 for none, 99 for a low-contrast block.
BlockMaps mapOf(std::initializer_list<std::tuple<int, int, int>> changes) {
  BlockMaps maps;
  maps.columns = maps.rows = 5;
  maps.direction.assign(25, 4);
  maps.lowContrast.assign(25, 0);
  maps.lowFlow.assign(25, 0);
  maps.highCurvature.assign(25, 0);
  for (const auto& [column, row, direction] : changes) {
    if (direction == 99) {
      maps.lowContrast[maps.index(column, row)] = 1;
      maps.direction[maps.index(column, row)] = kNoDirection;
    } else {
      maps.direction[maps.index(column, row)] = direction;
    }
  }
  return maps;
}

TEST(DirectionRepair, DropsEvensOutAndFillsDirections) {
  constexpr int kLow = 99;
  struct Case {
    const char* what;
    BlockMaps maps;
    void (*repair)(BlockMaps&);
    int column, row;
    int expected;
  };
  const Case cases[] = {
      {"a direction across its neighbours' is dropped", mapOf({{2, 2, 12}}), QuitarDireccionesDiscordantes, 2, 2,
       kNoDirection},
      {"two steps off the neighbours' is kept", mapOf({{2, 2, 6}}), QuitarDireccionesDiscordantes, 2, 2, 6},
      {"a direction with two neighbours that have one is dropped",
       mapOf({{0, 0, -1}, {1, 0, -1}, {2, 0, -1}, {0, 1, -1}, {1, 1, -1}, {0, 2, -1}}), QuitarDireccionesDiscordantes,
       0, 0, kNoDirection},
      {"directions wrap round: 15 among 1s is kept",
       [] {
         BlockMaps m = mapOf({});
         for (int& d : m.direction) d = 1;
         m.direction[m.index(2, 2)] = 15;
         return m;
       }(),
       QuitarDireccionesDiscordantes, 2, 2, 15},
      {"smoothing takes the neighbours' mean", mapOf({{2, 2, 6}}), SuavizarDirecciones, 2, 2, 4},
      {"smoothing gives a gap among eight the neighbours' mean", mapOf({{2, 2, -1}}), SuavizarDirecciones, 2, 2, 4},
      {"smoothing leaves a low-contrast block without", mapOf({{2, 2, kLow}}), SuavizarDirecciones, 2, 2,
       kNoDirection},
      {"interpolation weighs the nearer direction more",
       mapOf({{0, 2, 2}, {1, 2, -1}, {2, 2, -1}, {3, 2, -1}, {4, 2, 6}, {1, 0, kLow}, {1, 1, kLow}, {1, 3, kLow},
              {1, 4, kLow}}),
       InterpolarDirecciones, 1, 2, 3},
      {"interpolation does not look past a low-contrast block",
       mapOf({{1, 2, kLow}, {2, 2, -1}, {2, 0, kLow}, {2, 1, kLow}, {2, 3, kLow}, {2, 4, kLow}}), InterpolarDirecciones,
       2, 2, kNoDirection},
  };
  for (const Case& c : cases) {
    BlockMaps maps = c.maps;
    c.repair(maps);
    EXPECT_EQ(maps.direction[maps.index(c.column, c.row)], c.expected) << c.what;
  }
}

// Skeletons drawn as lists of straight strokes on a 80 × 60 canvas.
struct Stroke {
  int x0, y0, x1, y1;
};

std::vector<uint8_t> drawn(std::initializer_list<Stroke> strokes) {
  std::vector<uint8_t> skeleton(80 * 60, 0);
  for (const Stroke& s : strokes) {
    const int steps = std::max(std::abs(s.x1 - s.x0), std::abs(s.y1 - s.y0));
    for (int t = 0; t <= steps; ++t)
      skeleton[static_cast<size_t>(s.y0 + (s.y1 - s.y0) * t / std::max(1, steps)) * 80 + s.x0 +
               (s.x1 - s.x0) * t / std::max(1, steps)] = 1;
  }
  return skeleton;
}

// The line ends and branch points of a skeleton, as the detector finds them.
std::vector<Minucia> pointsOf(const std::vector<uint8_t>& skeleton) {
  static constexpr int kAround[8][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
  std::vector<Minucia> found;
  for (int y = 1; y < 59; ++y)
    for (int x = 1; x < 79; ++x) {
      if (!skeleton[static_cast<size_t>(y) * 80 + x]) continue;
      int crossings = 0;
      for (int k = 0; k < 8; ++k)
        crossings += skeleton[static_cast<size_t>(y + kAround[k][1]) * 80 + x + kAround[k][0]] !=
                     skeleton[static_cast<size_t>(y + kAround[(k + 1) % 8][1]) * 80 + x + kAround[(k + 1) % 8][0]];
      if (crossings == 2 || crossings == 6) found.push_back({x, y, crossings == 6, 0});
    }
  return found;
}

TEST(FalseMinutiae, PairsJoinedByShortRidgesGoTrueMinutiaeStay) {
  struct Case {
    const char* what;
    std::vector<uint8_t> skeleton;
    int foundBefore;
    int kept;
  };
  const Case cases[] = {
      {"a long ridge keeps both ends", drawn({{5, 30, 75, 30}}), 2, 2},
      {"a spur loses its end and its branch point", drawn({{5, 30, 75, 30}, {40, 31, 40, 38}}), 4, 2},
      {"a short piece of ridge loses both ends", drawn({{5, 10, 75, 10}, {30, 40, 40, 40}}), 4, 2},
      {"a small lake loses both branch points",
       drawn({{5, 30, 30, 30}, {31, 29, 34, 26}, {34, 26, 40, 26}, {40, 26, 43, 29}, {31, 31, 34, 34},
              {34, 34, 40, 34}, {40, 34, 43, 31}, {44, 30, 75, 30}}),
       4, 2},
      {"a gap in a ridge loses the two ends facing it", drawn({{5, 30, 36, 30}, {42, 30, 75, 30}}), 4, 2},
      {"a true bifurcation far from other minutiae stays", drawn({{5, 30, 75, 30}, {40, 31, 40, 55}}), 4, 4},
  };
  for (const Case& c : cases) {
    std::vector<Minucia> found = pointsOf(c.skeleton);
    EXPECT_EQ(static_cast<int>(found.size()), c.foundBefore) << c.what;
    QuitarMinuciasFalsas(found, c.skeleton, 80, 60);
    EXPECT_EQ(static_cast<int>(found.size()), c.kept) << c.what;
  }
}

}  // namespace
}  // namespace orq::test
