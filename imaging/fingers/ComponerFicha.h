// The full ten-print card for printing: the ten finger images laid on the card template
// `fmodelo.bemepe`, each centred on its finger's place, by multiplying grey levels (white
// leaves the card as it is, dark ridges darken it).
#pragma once

#include <array>
#include <filesystem>

namespace orq {

struct FingerPlace {
  int x;  // centre, template pixels from the left
  int y;  // centre, template pixels from the bottom row
};

// Fingers 1 to 5 (right hand, thumb first) on the upper row, 6 to 10 on the lower one.
inline constexpr std::array<FingerPlace, 10> kFingerPlaces = {{{1095, 1510}, {1745, 1510}, {2345, 1510},
                                                               {2945, 1510}, {3530, 1510}, {1095, 460},
                                                               {1745, 460}, {2345, 460}, {2945, 460},
                                                               {3530, 460}}};

// Writes the card composed from `templateFile` and the files `prefix`1.bmp to `prefix`10.bmp
// to `output` as a BMP file. False, writing nothing, when the template or a finger file is
// missing or not an 8-bit BMP, or the card cannot be written.
bool ComponerFicha(const std::filesystem::path& output, const std::filesystem::path& prefix,
                   const std::filesystem::path& templateFile = "fmodelo.bemepe");

}  // namespace orq
