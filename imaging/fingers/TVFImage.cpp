// The raw image buffer.
#include "imaging/fingers/TVFImage.h"

namespace orq {

void TVFImage::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) width = height = 0;
  width_ = width;
  height_ = height;
  const size_t size = size_t(width) * size_t(height);
  if (size != pixels_.size()) {
    pixels_.resize(size);
    pixels_.shrink_to_fit();
  }
}

}  // namespace orq
