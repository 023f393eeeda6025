// The drawing surface of a printed document: one page laid out in millimetres from the top
// left corner inside the 10 mm margins, whatever the device (preview, printer, PDF). It holds
// the few things the documents are made of: texts, framed value boxes with captions, frames,
// pictures, the office logo and Code 39 bar codes.
#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <utility>

namespace orq::reports {

struct TextStyle {
  double points = 10;
  bool bold = false;
  bool underline = false;
  bool fixedPitch = false;
};

class ReportPage {
 public:
  // `painter` draws on a device whose origin is the top left corner inside the margins.
  ReportPage(QPainter& painter, double dotsPerInch, QSizeF sizeMm);

  QSizeF size() const { return size_; }
  QPainter& painter() { return painter_; }

  // Text in a box, on one line unless the flags wrap it. What is too wide for the box is set
  // smaller, and wrapped when the box is tall enough for more lines, until it fits: nothing
  // printed runs out of its box (a clipped value on a legal document is a wrong value).
  void text(QRectF boxMm, const QString& text, TextStyle style = {}, int flags = Qt::AlignLeft | Qt::AlignVCenter);
  // Width in millimetres that `text` takes in `style`.
  double textWidth(const QString& text, TextStyle style = {});
  // A rectangle with the caption in small print at its top and the value under it.
  void framedValue(QRectF boxMm, const QString& caption, const QString& value, bool boldValue = false);
  // Where framedValue puts the value inside the rectangle.
  static QRectF valueBox(QRectF boxMm);
  void frame(QRectF boxMm, Qt::PenStyle style = Qt::SolidLine, double widthMm = 0.2);
  void line(QPointF fromMm, QPointF toMm, double widthMm = 0.2);
  // The image stretched to the box.
  void picture(QRectF boxMm, const QImage& image);
  // The office emblem drawn in the box.
  void logo(QRectF boxMm);
  // Code 39 bars of `data` filling the box; throws std::runtime_error when the data cannot be
  // encoded.
  void barcode(QRectF boxMm, const QString& data);

 private:
  double px(double mm) const { return mm * dpi_ / 25.4; }
  QRectF px(QRectF mm) const { return {px(mm.x()), px(mm.y()), px(mm.width()), px(mm.height())}; }
  QFont font(TextStyle style) const;
  // The style and flags with which `text` fits the box (in device pixels).
  std::pair<TextStyle, int> fitted(const QRectF& box, const QString& text, TextStyle style, int flags) const;

  QPainter& painter_;
  double dpi_;
  QSizeF size_;
};

}  // namespace orq::reports
