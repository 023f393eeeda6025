// The dot patterns and the drawing. A character without a pattern is left blank.
#include "imaging/fingers/BlockLetters.h"

#include <algorithm>
#include <array>

namespace orq {
namespace {

constexpr int kDotsWide = 5, kDotsHigh = 7, kGap = 1;

struct Glyph {
  char32_t code;
  std::array<const char*, kDotsHigh> rows;
};

constexpr Glyph kGlyphs[] = {
    {U'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {U'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {U'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {U'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {U'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {U'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {U'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {U'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {U'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {U'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {U'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {U'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {U'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {U'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
    {U'Ñ', {" ####", "     ", "#   #", "##  #", "# # #", "#  ##", "#   #"}},
    {U'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {U'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {U'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {U'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {U'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {U'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {U'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {U'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {U'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {U'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {U'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {U'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {U'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {U'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {U'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {U'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {U'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {U'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {U'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {U'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {U'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {U'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
};

const Glyph* glyphOf(char32_t c) {
  for (const Glyph& g : kGlyphs)
    if (g.code == c) return &g;
  return nullptr;
}

// The code points of UTF-8 text (only the one- and two-byte forms occur here).
std::vector<char32_t> codePoints(std::string_view text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = uint8_t(text[i]);
    if (b >= 0xC0 && i + 1 < text.size()) {
      out.push_back(char32_t((b & 0x1F) << 6 | (uint8_t(text[i + 1]) & 0x3F)));
      ++i;
    } else {
      out.push_back(b);
    }
  }
  return out;
}

}  // namespace

void Canvas::fill(int x, int y, int w, int h, uint8_t level) {
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, width), y1 = std::min(y + h, height);
  for (int r = y0; r < y1; ++r) std::fill_n(pixels.begin() + size_t(r) * width + x0, std::max(x1 - x0, 0), level);
}

void Canvas::frame(int x, int y, int w, int h, int thickness, uint8_t level) {
  fill(x, y, w, thickness, level);
  fill(x, y + h - thickness, w, thickness, level);
  fill(x, y, thickness, h, level);
  fill(x + w - thickness, y, thickness, h, level);
}

int textWidth(std::string_view text, int scale) {
  const auto n = int(codePoints(text).size());
  return n == 0 ? 0 : (n * (kDotsWide + kGap) - kGap) * scale;
}

void drawText(Canvas& canvas, int x, int y, std::string_view text, int scale, uint8_t level) {
  for (char32_t c : codePoints(text)) {
    if (const Glyph* g = glyphOf(c))
      for (int r = 0; r < kDotsHigh; ++r)
        for (int d = 0; d < kDotsWide; ++d)
          if (g->rows[r][d] == '#') canvas.fill(x + d * scale, y + r * scale, scale, scale, level);
    x += (kDotsWide + kGap) * scale;
  }
}

}  // namespace orq
