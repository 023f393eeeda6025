// Whether an image file that came from outside (the central office's answer image) can be
// shown and printed: every page of it decoded with libtiff, within bounds that no scanned
// page comes near. Only the file's first bytes say "TIFF" in a damaged or hostile file: a
// 222-byte file may claim a page of 65000 × 65000 points, or pages whose data is cut off,
// and storing it would replace a good stored answer with blank sheets.
//
// The bounds: an answer is a certificate of A4 pages scanned at 200 to 300 points per inch
// (about 2500 × 3500 points); at 600 points per inch an A4 page has 35 million points and a
// legal page 40 million. So a page side is at most 20000 points, a page at most 60 million
// points, and a whole file at most 600 million (17 pages at 600, 70 at 300 points per inch).
#pragma once

#include <QString>
#include <cstdint>
#include <filesystem>

namespace orq::imaging {

inline constexpr uint32_t kWidestPageSide = 20000;
inline constexpr uint64_t kLargestPagePoints = 60'000'000;
inline constexpr uint64_t kLargestImagePoints = 600'000'000;

// Empty when every page decodes within the bounds; otherwise what is wrong, in Spanish, as
// the journal and the clerk read it.
QString TiffDecodingFailure(const std::filesystem::path& file);

}  // namespace orq::imaging
