// The two pictures installed beside the program: the card template `fmodelo.bemepe` on
// which the full ten-print card is composed, and `amputado.bmp`, which takes the place of an
// amputated finger. Both are made here, so that every installation gets the same files.
#pragma once

#include <filesystem>

#include "imaging/fingers/Dib.h"

namespace orq {

inline constexpr char kCardTemplateFile[] = "fmodelo.bemepe";
inline constexpr char kAmputatedFile[] = "amputado.bmp";

// A 500 ppi ten-print card, 4000 × 2000, 8-bit grey palette: a white box for each finger
// around its place, labelled with the finger's number and name, and the two hands named.
Dib cardTemplate();

// A 400 × 500 white finger image crossed out and marked "AMPUTADO", in the form of a
// captured finger image (8-bit grey BMP, 500 ppi).
Dib amputatedFinger();

// Writes both files into `folder`; throws std::runtime_error when one cannot be written.
void installFingerImages(const std::filesystem::path& folder);

}  // namespace orq
