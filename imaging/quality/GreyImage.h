// A read-only 8-bit grey image as the grader sees it: rows top first.
#pragma once

#include <cstdint>

namespace orq::quality {

struct GreyImage {
    const uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // bytes from one row to the next

    const uint8_t* row(int y) const { return pixels + static_cast<long>(y) * stride; }
    uint8_t at(int x, int y) const { return row(y)[x]; }
};

}  // namespace orq::quality
