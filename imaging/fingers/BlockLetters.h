// Capital letters, digits and Ñ drawn from a 5 × 7 dot pattern, for the words printed on the
// installed card template and placeholder: the pictures come out the same on every machine,
// whatever fonts it has.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace orq {

// A grey canvas, rows top first.
struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  Canvas(int w, int h, uint8_t background) : width(w), height(h), pixels(size_t(w) * h, background) {}
  void fill(int x, int y, int w, int h, uint8_t level);
  // A frame `thickness` pixels wide just inside the rectangle.
  void frame(int x, int y, int w, int h, int thickness, uint8_t level);
};

// The width of `text` (UTF-8; capitals, digits, Ñ and blanks) at `scale` pixels per dot.
int textWidth(std::string_view text, int scale);

// Draws `text` with its top left corner at (x, y).
void drawText(Canvas& canvas, int x, int y, std::string_view text, int scale, uint8_t level);

}  // namespace orq
