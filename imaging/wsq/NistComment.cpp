// Writing and reading the attribute comment.
#include "imaging/wsq/NistComment.h"

#include <charconv>
#include <cstdio>

namespace orq::wsq {

std::string nistComment(int width, int height, int ppi, double bitRate) {
  char text[256];
  std::snprintf(text, sizeof text,
                "NIST_COM 9\nPIX_WIDTH %d\nPIX_HEIGHT %d\nPIX_DEPTH 8\nPPI %d\nLOSSY 1\n"
                "COLORSPACE GRAY\nCOMPRESSION WSQ\nWSQ_BITRATE %f",
                width, height, ppi, bitRate);
  return text;
}

int ppiOfComment(std::string_view text) {
  if (!text.starts_with("NIST_COM")) return -1;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    if (line.starts_with("PPI ")) {
      int ppi = -1;
      const auto digits = line.substr(4);
      const auto [rest, error] = std::from_chars(digits.data(), digits.data() + digits.size(), ppi);
      return (error == std::errc() && ppi > 0) ? ppi : -1;
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return -1;
}

}  // namespace orq::wsq
