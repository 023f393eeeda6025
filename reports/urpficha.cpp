// The card sheet: the stretched card image inside its dotted frame.
#include "reports/urpficha.h"

#include <QFileInfo>
#include <stdexcept>

namespace orq::reports {

void TrpFicha::SetImage(const QString& fileName) {
  // Only existence is checked here. Whether the file is a readable image is found out when the
  // page is drawn.
  if (!QFileInfo::exists(fileName))
    throw std::runtime_error(("Imágen: \"" + fileName + "\" inexistente.").toStdString());
  fileName_ = fileName;
}

void TrpFicha::drawPage(ReportPage& page) {
  const QImage card(fileName_);
  if (card.isNull())
    throw std::runtime_error(("Imágen: \"" + fileName_ + "\" no se puede leer.").toStdString());
  const QRectF frame(5, 5, 201, 101);
  page.frame(frame, Qt::DotLine, 0.8);
  // The picture is inset half a unit on every side, so it does not cover the dotted frame line.
  page.picture(frame.adjusted(0.5, 0.5, -0.5, -0.5), card);
  page.text(QRectF(frame.x() + 1, frame.y() + 1, 120, 5), caption_, {9, true});
}

}  // namespace orq::reports
