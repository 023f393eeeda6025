// Drawing the card template and the amputation placeholder.
#include "imaging/fingers/InstalledImages.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "imaging/fingers/BitmapUtil.h"
#include "imaging/fingers/BlockLetters.h"
#include "imaging/fingers/ComponerFicha.h"

namespace orq {
namespace {

constexpr uint8_t kInk = 0;
constexpr uint8_t kLabelBand = 225;
constexpr uint8_t kWhite = 255;

constexpr int kCardWidth = 4000;
constexpr int kCardHeight = 2000;
constexpr int kBoxHeight = 880;

constexpr const char* kFingerLabels[10] = {
    "1 PULGAR DERECHO",   "2 INDICE DERECHO",   "3 MEDIO DERECHO",   "4 ANULAR DERECHO",   "5 MEÑIQUE DERECHO",
    "6 PULGAR IZQUIERDO", "7 INDICE IZQUIERDO", "8 MEDIO IZQUIERDO", "9 ANULAR IZQUIERDO", "10 MEÑIQUE IZQUIERDO"};

Dib dibOf(const Canvas& canvas) {
  TVFImage image;
  image.SetSize(canvas.width, canvas.height);
  std::memcpy(image.pixels(), canvas.pixels.data(), image.byteSize());
  return *CrearDIB(image);
}

// Rows of the canvas run downwards, the places' y upwards from the bottom row.
int topDown(int y) { return kCardHeight - 1 - y; }

}  // namespace

Dib cardTemplate() {
  Canvas card(kCardWidth, kCardHeight, kWhite);
  card.frame(10, 10, kCardWidth - 20, kCardHeight - 20, 6, kInk);

  // Columns meet halfway between neighbouring places; the first starts where the hands'
  // names end, the last ends as far right of its place as the one before.
  int edges[6];
  edges[0] = kFingerPlaces[0].x - (kFingerPlaces[1].x - kFingerPlaces[0].x) / 2;
  for (int k = 1; k < 5; ++k) edges[k] = (kFingerPlaces[k - 1].x + kFingerPlaces[k].x + 1) / 2;
  edges[5] = kFingerPlaces[4].x + (kFingerPlaces[4].x - kFingerPlaces[3].x) / 2;

  for (int k = 0; k < 10; ++k) {
    const int column = k % 5;
    const int left = edges[column] + 8, width = edges[column + 1] - edges[column] - 16;
    const int top = topDown(kFingerPlaces[k].y) - kBoxHeight / 2;
    card.frame(left, top, width, kBoxHeight, 4, kInk);
    card.fill(left + 4, top + 4, width - 8, 60, kLabelBand);
    drawText(card, left + 16, top + 20, kFingerLabels[k], 4, kInk);
  }
  const int between = (topDown(kFingerPlaces[0].y) + topDown(kFingerPlaces[5].y)) / 2;
  card.fill(16, between - 2, kCardWidth - 32, 4, kInk);

  const int side = edges[0];
  auto centred = [&](const char* text, int y, int scale) {
    drawText(card, (side - textWidth(text, scale)) / 2, y, text, scale, kInk);
  };
  centred("FICHA DECADACTILAR", 70, 6);
  centred("MANO DERECHA", topDown(kFingerPlaces[0].y) - 21, 6);
  centred("MANO IZQUIERDA", topDown(kFingerPlaces[5].y) - 21, 6);
  return dibOf(card);
}

Dib amputatedFinger() {
  constexpr int w = 400, h = 500, stroke = 26;
  Canvas finger(w, h, kWhite);
  // The two diagonals, as thick strokes.
  const double length = std::hypot(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double down = std::fabs(double(h) * x - double(w) * y) / length;
      const double up = std::fabs(double(h) * x + double(w) * y - double(w) * h) / length;
      if (std::min(down, up) < stroke / 2.0) finger.pixels[size_t(y) * w + x] = 90;
    }
  finger.frame(0, 0, w, h, 4, 160);
  const int scale = 6;
  finger.fill(20, h / 2 - 40, w - 40, 80, kWhite);
  drawText(finger, (w - textWidth("AMPUTADO", scale)) / 2, h / 2 - 21, "AMPUTADO", scale, kInk);
  // Captured fingers come out of the resampling at 500 ppi; this one takes the same road so
  // that its header matches theirs.
  return *Remuestrear(dibOf(finger), 1.0);
}

void installFingerImages(const std::filesystem::path& folder) {
  if (!writeBmpFile(cardTemplate(), folder / kCardTemplateFile) ||
      !writeBmpFile(amputatedFinger(), folder / kAmputatedFile))
    throw std::runtime_error("cannot write the finger images into " + folder.string());
}

}  // namespace orq
