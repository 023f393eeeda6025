// Millimetre drawing on whatever device the document goes to.
#include "reports/ReportPage.h"

#include <QFontMetricsF>

#include "reports/Code39.h"

namespace orq::reports {

ReportPage::ReportPage(QPainter& painter, double dotsPerInch, QSizeF sizeMm)
    : painter_(painter), dpi_(dotsPerInch), size_(sizeMm) {}

QFont ReportPage::font(TextStyle style) const {
  QFont f(style.fixedPitch ? "DejaVu Sans Mono" : "DejaVu Sans");
  f.setStyleHint(style.fixedPitch ? QFont::Monospace : QFont::SansSerif);
  // Sizes in points of the paper, whatever the device's resolution.
  f.setPixelSize(std::max(1, int(style.points * dpi_ / 72.0 + 0.5)));
  f.setBold(style.bold);
  f.setUnderline(style.underline);
  // No ligatures: "fi" stays two letters in a saved PDF's text (searching, copying).
  f.setStyleStrategy(QFont::PreferNoShaping);
  return f;
}

std::pair<TextStyle, int> ReportPage::fitted(const QRectF& box, const QString& text, TextStyle style, int flags) const {
  // Below this size print stops being legible; a value still too wide at it (no column of
  // the tables is that long) is printed wrapped at it.
  constexpr double kSmallestPoints = 5;
  constexpr double kStep = 0.25;
  const auto fitsAt = [&](double points, int how) {
    TextStyle smaller = style;
    smaller.points = points;
    const QRectF needed = QFontMetricsF(font(smaller), painter_.device()).boundingRect(box, how, text);
    return needed.width() <= box.width() && ((how & Qt::TextWordWrap) == 0 || needed.height() <= box.height());
  };
  const auto at = [&](double points, int how) {
    style.points = points;
    return std::pair{style, how};
  };
  // A little smaller on one line reads best; then the largest size at which the text fits
  // on one line or wrapped.
  const double size = style.points;
  for (double points = size; points >= size * 0.8; points -= kStep)
    if (fitsAt(points, flags)) return at(points, flags);
  for (double points = size; points > kSmallestPoints; points -= kStep) {
    if (fitsAt(points, flags)) return at(points, flags);
    if (fitsAt(points, flags | Qt::TextWordWrap)) return at(points, flags | Qt::TextWordWrap);
  }
  return at(kSmallestPoints, flags | Qt::TextWordWrap);
}

void ReportPage::text(QRectF boxMm, const QString& text, TextStyle style, int flags) {
  const QRectF box = px(boxMm);
  const auto [fittedStyle, fittedFlags] = fitted(box, text, style, flags);
  painter_.setFont(font(fittedStyle));
  painter_.setPen(Qt::black);
  painter_.drawText(box, fittedFlags | Qt::TextDontClip, text);
}

double ReportPage::textWidth(const QString& text, TextStyle style) {
  return QFontMetricsF(font(style), painter_.device()).horizontalAdvance(text) * 25.4 / dpi_;
}

QRectF ReportPage::valueBox(QRectF boxMm) {
  return QRectF(boxMm.x() + 1, boxMm.y() + 3.5, boxMm.width() - 2, boxMm.height() - 4);
}

void ReportPage::framedValue(QRectF boxMm, const QString& caption, const QString& value, bool boldValue) {
  frame(boxMm);
  text(QRectF(boxMm.x() + 1, boxMm.y() + 0.5, boxMm.width() - 2, 3), caption, {7});
  text(valueBox(boxMm), value, {10, boldValue});
}

void ReportPage::frame(QRectF boxMm, Qt::PenStyle style, double widthMm) {
  painter_.setPen(QPen(Qt::black, px(widthMm), style));
  painter_.setBrush(Qt::NoBrush);
  painter_.drawRect(px(boxMm));
}

void ReportPage::line(QPointF fromMm, QPointF toMm, double widthMm) {
  painter_.setPen(QPen(Qt::black, px(widthMm)));
  painter_.drawLine(QPointF(px(fromMm.x()), px(fromMm.y())), QPointF(px(toMm.x()), px(toMm.y())));
}

void ReportPage::picture(QRectF boxMm, const QImage& image) { painter_.drawImage(px(boxMm), image); }

void ReportPage::logo(QRectF boxMm) {
  // A shield with the registry's initials: the office's own emblem, drawn, not loaded.
  const QRectF box = px(boxMm);
  painter_.save();
  painter_.setPen(QPen(QColor(20, 50, 110), px(0.5)));
  painter_.setBrush(QColor(225, 232, 245));
  painter_.drawEllipse(box);
  painter_.setBrush(Qt::NoBrush);
  painter_.drawEllipse(box.adjusted(box.width() * 0.08, box.height() * 0.08, -box.width() * 0.08, -box.height() * 0.08));
  painter_.restore();
  text(boxMm, "ORQ", {boxMm.height() * 0.9, true}, Qt::AlignCenter);
}

void ReportPage::barcode(QRectF boxMm, const QString& data) {
  painter_.save();
  painter_.setPen(Qt::NoPen);
  painter_.setBrush(Qt::black);
  for (const QRectF& bar : code39Bars(data, px(boxMm))) painter_.drawRect(bar);
  painter_.restore();
}

}  // namespace orq::reports
