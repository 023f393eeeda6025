// The comment segment in which WSQ files conventionally state the image's attributes
// ("NIST_COM" followed by one "NAME value" line each), so that a reader learns the
// resolution, which the frame header does not carry.
#pragma once

#include <string>
#include <string_view>

namespace orq::wsq {

std::string nistComment(int width, int height, int ppi, double bitRate);

// The PPI value of such a comment; -1 for any other comment or a missing or bad value.
int ppiOfComment(std::string_view text);

}  // namespace orq::wsq
