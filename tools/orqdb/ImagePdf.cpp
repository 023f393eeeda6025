#include "tools/orqdb/ImagePdf.h"

#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>

namespace orq::tools {

bool ImageToPdf(const QString& image, const QString& pdf) {
  QImageReader reader(image);
  QImage page = reader.read();
  if (page.isNull()) return false;
  QPdfWriter writer(pdf);
  writer.setResolution(300);
  writer.setPageSize(QPageSize(QPageSize::A4));
  QPainter painter(&writer);
  for (bool first = true; !page.isNull(); first = false) {
    if (!first) writer.newPage();
    const QRect area = painter.viewport();
    const QSize fitted = page.size().scaled(area.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(area.topLeft(), fitted), page);
    page = reader.jumpToNextImage() ? reader.read() : QImage();
  }
  return true;
}

}  // namespace orq::tools
