#include "tools/orqdb/ImagePdf.h"

#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <vector>

#include "imaging/checks/TiffDecoding.h"

namespace orq::tools {

bool ImageToPdf(const QString& image, const QString& pdf) {
  QImageReader reader(image);
  if (reader.format() == "tiff" && !imaging::TiffDecodingFailure(image.toStdString()).isEmpty()) return false;
  // Every page is read before the PDF is begun: a page that does not read leaves no PDF of
  // blank sheets behind.
  std::vector<QImage> pages;
  for (QImage page = reader.read(); !page.isNull(); page = reader.jumpToNextImage() ? reader.read() : QImage())
    pages.push_back(std::move(page));
  const int expected = reader.imageCount();
  if (pages.empty() || (expected > 0 && int(pages.size()) < expected)) return false;
  QPdfWriter writer(pdf);
  writer.setResolution(300);
  writer.setPageSize(QPageSize(QPageSize::A4));
  QPainter painter(&writer);
  for (size_t i = 0; i < pages.size(); ++i) {
    if (i > 0) writer.newPage();
    const QRect area = painter.viewport();
    painter.drawImage(QRect(area.topLeft(), pages[i].size().scaled(area.size(), Qt::KeepAspectRatio)), pages[i]);
  }
  return true;
}

}  // namespace orq::tools
