/*
 * Draws the registry emblem into a transparent square pixmap of any size: a shield outline with a
 * faint fill, and nine concentric ridge arcs clipped to the shield. Every coordinate is a fraction
 * of the side, so one drawing serves all sizes, and the program icon gathers it at four sizes.
 */
#include "widgets/Artwork.h"

#include <QPainter>
#include <QPainterPath>

namespace orq::widgets {

QPixmap RegistryEmblem(int size, const QColor& ink) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Every point is a fraction of s; at size 32 the shield's top is at (16, 1.28).
  const qreal s = size;
  // The shield.
  QPainterPath shield;
  shield.moveTo(s * 0.5, s * 0.04);
  shield.lineTo(s * 0.9, s * 0.18);
  shield.cubicTo(s * 0.9, s * 0.62, s * 0.7, s * 0.84, s * 0.5, s * 0.96);
  shield.cubicTo(s * 0.3, s * 0.84, s * 0.1, s * 0.62, s * 0.1, s * 0.18);
  shield.closeSubpath();
  painter.setPen(QPen(ink, s * 0.03));
  // The fill is the ink at alpha 28 of 255, so the ridges stay readable over it.
  painter.setBrush(QColor(ink.red(), ink.green(), ink.blue(), 28));
  painter.drawPath(shield);
  // The ridges: arcs around a core, opening downwards like a loop pattern.
  painter.setClipPath(shield);
  painter.setBrush(Qt::NoBrush);
  const QPointF core(s * 0.5, s * 0.46);
  for (int i = 1; i <= 9; ++i) {
    const qreal r = s * 0.035 * i;
    painter.setPen(QPen(ink, s * 0.014, Qt::SolidLine, Qt::RoundCap));
    // drawArc takes angles in sixteenths of a degree: starting at -20° and sweeping 220° leaves a
    // gap at the bottom, and each ellipse is 1.15 times taller than wide; the ninth ridge has
    // radius 0.315 s.
    painter.drawArc(QRectF(core.x() - r, core.y() - r * 1.15, 2 * r, 2 * r * 1.15), -20 * 16, 220 * 16);
  }
  return pixmap;
}

QIcon ProgramIcon() {
  QIcon icon;
  // The default ink is used at each size.
  for (int size : {16, 32, 48, 64}) icon.addPixmap(RegistryEmblem(size));
  return icon;
}

}  // namespace orq::widgets
