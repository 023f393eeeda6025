// What happens to every page the scanner delivers before the other windows pick it up: the
// optional deskew, the fixed rotation (both with white brought in at the corners), the
// depth the chosen image type saves, and the files OUT.BMP and OUT.TIF in the program folder.
#pragma once

#include <filesystem>

#include "imaging/pages/Pix.h"

namespace orq::imaging {

// The page's skew in degrees (positive: turned clockwise), measured on a black-and-white
// copy over a 90-degree search range to a tenth of a degree; 0 when it cannot be measured.
double measureSkew(const Pix& page);

// The page turned by `degrees` clockwise about its centre; white fills what the turn brings
// in and the page grows to hold the whole turned image (quarter turns are exact).
PixPtr rotatePage(const Pix& page, double degrees);

// The page at `depth` bits (1 black and white, 4 or 8 with a colour map for colour pages and
// grey for grey ones, 24 colour), keeping its resolution.
PixPtr pageAtDepth(const Pix& page, int depth);

// Writes OUT.BMP, then OUT.TIF, into `folder`, replacing earlier ones.
bool writeAcquiredPage(const std::filesystem::path& folder, const Pix& page);

}  // namespace orq::imaging
