// zint draws the symbol as vector rectangles; we only scale them to the box.
#include "reports/Code39.h"

#include <zint.h>

#include <memory>
#include <stdexcept>

namespace orq::reports {

std::vector<QRectF> code39Bars(const QString& data, QRectF box) {
  // ZBarcode_Delete releases the symbol on every way out, the throw included.
  std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), &ZBarcode_Delete);
  symbol->symbology = BARCODE_CODE39;
  symbol->show_hrt = 0;
  const QByteArray bytes = data.toLatin1();
  // Return values below ZINT_ERROR are warnings and still leave a symbol to draw.
  if (ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                        int(bytes.size()), 0) >= ZINT_ERROR)
    throw std::runtime_error("Código de barras inválido \"" + data.toStdString() + "\": " + symbol->errtxt);
  const zint_vector* vector = symbol->vector;
  // Rectangles are scaled from zint's units to the box: with a vector 200 wide and a box 100 wide,
  // sx is 0.5 and a bar at x 10 lands 5 past the box's left edge.
  const double sx = box.width() / vector->width;
  const double sy = box.height() / vector->height;
  std::vector<QRectF> bars;
  for (const zint_vector_rect* r = vector->rectangles; r; r = r->next)
    bars.emplace_back(box.x() + r->x * sx, box.y() + r->y * sy, r->width * sx, r->height * sy);
  return bars;
}

}  // namespace orq::reports
