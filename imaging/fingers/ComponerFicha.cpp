// Card composition on the bitmap blocks, stored rows bottom-up in both.
#include "imaging/fingers/ComponerFicha.h"

#include <optional>
#include <vector>

#include "base/FolderFile.h"
#include "imaging/fingers/BitmapUtil.h"
#include "imaging/fingers/Dib.h"

namespace orq {

bool ComponerFicha(const std::filesystem::path& output, const std::filesystem::path& prefix,
                   const std::filesystem::path& templateFile) {
  std::optional<Dib> card = readBmpBlock(folderFile(templateFile));
  if (!card) return false;
  std::vector<Dib> fingers;
  for (int k = 1; k <= 10; ++k) {
    auto finger = readBmpBlock(folderFile(prefix.string() + std::to_string(k) + ".bmp"));
    if (!finger) return false;
    fingers.push_back(std::move(*finger));
  }
  const int cardWidth = card->width(), cardHeight = card->height();
  for (size_t k = 0; k < fingers.size(); ++k) {
    const Dib& f = fingers[k];
    const int left = kFingerPlaces[k].x - f.width() / 2;
    const int bottom = kFingerPlaces[k].y - f.height() / 2;
    for (int j = 0; j < f.height(); ++j) {
      const int y = bottom + j;
      if (y < 0 || y >= cardHeight) continue;
      const uint8_t* from = f.row(j);
      uint8_t* to = card->row(y);
      for (int i = 0; i < f.width(); ++i) {
        const int x = left + i;
        if (x < 0 || x >= cardWidth) continue;
        // round(t/255 · f/255 · 255): t·f/255 never falls on a half, so this is exact.
        to[x] = uint8_t((to[x] * from[i] + 127) / 255);
      }
    }
  }
  return writeBmpFile(*card, output);
}

}  // namespace orq
