// The raw image buffer the live-scan device fills: 8-bit grey pixels, rows top first,
// no padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orq {

class TVFImage {
 public:
  int width() const { return width_; }
  int height() const { return height_; }
  size_t byteSize() const { return pixels_.size(); }
  uint8_t* pixels() { return pixels_.data(); }
  const uint8_t* pixels() const { return pixels_.data(); }

  // A width or height of 0 or less makes the image 0 × 0. The buffer is reallocated only
  // when the byte size changes, so its pixels survive a change of shape.
  void SetSize(int width, int height);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace orq
